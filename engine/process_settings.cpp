// The process-wide settings: glibc's allocator and FFTW's plans and wisdom.
#include "engine/process_settings.h"

#include <malloc.h>

#include "engine/fft_plans.h"

namespace quilmar {

void KeepScratchMemory() {
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);  // the largest glibc accepts
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
  mallopt(M_MXFAST, 0);
}

void ReturnFreedMemory() { malloc_trim(0); }

ProgramEngineSettings::ProgramEngineSettings() {
  KeepScratchMemory();
  UseFftWisdomCache();
}

ProgramEngineSettings::~ProgramEngineSettings() { ReleaseFftPlans(); }

}  // namespace quilmar
