// The settings of the whole process that the engine's speed and repeatability depend
// on. They change how the process allocates memory and what FFTW keeps, for every part
// of it, so a program's main() makes them, not the library; the Python module offers
// each as a call of its own.
#pragma once

#include <string>

namespace quilmar {

// Keeps FFTW's scratch blocks in the heap for reuse. FFTW allocates scratch memory inside
// some transforms, at every execution; with glibc's adaptive settings blocks of a few
// hundred kilobytes are mapped and unmapped each time, or trimmed from the top of the
// heap and faulted back in: at 3000 points that was about 50 page faults per FFT and a
// third of a sweep's time. Without fast bins, taking such a block no longer first sorts
// every small freed chunk back into the heap (1.5 % of the CPU time at 10000 points on
// 15 threads). The price: freed memory stays with the process until ReturnFreedMemory.
void KeepScratchMemory();

// Gives the heap's free memory back to the system (after a sweep, in a process that
// goes on to do other things).
void ReturnFreedMemory();

// What a program of this project sets for its life: the scratch memory kept, measured FFT
// plans from the user's wisdom cache, and at its end FFTW's plans and state freed.
// Declared first in main(), so that it ends after every session.
class ProgramEngineSettings {
 public:
  ProgramEngineSettings();
  ~ProgramEngineSettings();
  ProgramEngineSettings(const ProgramEngineSettings&) = delete;
  ProgramEngineSettings& operator=(const ProgramEngineSettings&) = delete;
};

}  // namespace quilmar
