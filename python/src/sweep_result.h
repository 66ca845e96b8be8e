// What one sweep leaves for Python: its own session (the results, and the work arrays to
// compute any other section of the swept range) and the peak of every section seen.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "engine/process_settings.h"
#include "report/sweep_summary.h"
#include "picks/source_picks.h"
#include "session/tng_session.h"

namespace quilmar::python {

struct SweepResult {
  SweepResult() = default;
  // The session's grid rows and work arrays are most of a sweep's memory: once they are
  // freed, the process gives what the heap holds free back to the system.
  ~SweepResult() {
    session.reset();
    ReturnFreedMemory();
  }
  SweepResult(const SweepResult&) = delete;
  SweepResult& operator=(const SweepResult&) = delete;

  std::unique_ptr<TngSession> session = std::make_unique<TngSession>();
  SectionPeaks peaks;       // where each section seen peaks, by N*
  SectionPeaks gnMaxNodes;  // the node of each swept section's Gn max, by N*
  std::vector<SourcePick> sources;  // strongest first
  int32_t noiseFromTerm = 0;  // the profile's terms are noise from this one on (0: none seen)
  bool readingsWithinNoise = false;  // none listed, though the sections named readings
  int32_t shownN = 0;  // the N* the sweep ended on, as the window shows it
  // Computing a section writes into the session: one caller at a time, since Python
  // threads run while the GIL is released.
  std::mutex sectionMutex;
};

// Makes the session's current section that of nStar (computing it when another is held).
// Throws ValueError outside the swept range, unless it is the shown N*. Call with
// sectionMutex held.
void HoldSection(SweepResult& result, int32_t nStar);

}  // namespace quilmar::python
