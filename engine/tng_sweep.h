// The sweep over N*: prepares the computation from the parameters, runs the field for
// every N* from N1 to N2 by the step and records Gn max and its depth per N*.
//
// It takes numbers and reports through a SweepObserver: progress, a stop request and
// its messages. Reading the inputs and drawing belong to the front ends.
#pragma once

#include <concepts>
#include <cstdint>

#include "core/message_sink.h"
#include "core/profile_data.h"
#include "engine/section_data.h"
#include "engine/sweep_params.h"
#include "engine/sweep_results.h"

namespace quilmar {

// What the sweep tells whoever runs it, on the caller's thread. Messages must go
// somewhere, so an observer says where; every other call has a default.
class SweepObserver : public MessageSink {
 public:
  // The parameters are accepted and the results reset: the sweep will compute
  // `stepCount` N* of results.NFirst..NLast by NStep (it may still refuse the depth
  // range once it knows the levels).
  virtual void SweepStarting(const SweepResults& /*results*/, int32_t /*stepCount*/) {}
  // One more N* is computed and recorded.
  virtual void AdvanceProgress() {}
  // Asked after each N*: true ends the sweep there, with that N*'s section formed.
  virtual bool StopRequested() { return false; }
  // Whether the observer reads the section of each swept N* (in AdvanceProgress). One
  // that does not gets faster sweeps: a swept N* is then computed without its section.
  // The shown N*, and the last one of a stopped sweep, always have theirs.
  virtual bool ReadsSweptSections() const { return true; }
};

// The parts a sweep reads and writes: the profile's work arrays (the detrended anomaly;
// freed when the grid rows cannot be allocated), the section and the results. The
// profile's points are only read. A record made of these parts converts to them.
struct SweepWork {
  ProfileData& profile;
  SectionData& section;
  SweepResults& results;

  SweepWork(ProfileData& p, SectionData& s, SweepResults& r) : profile(p), section(s), results(r) {}
  template <class Record>
    requires std::derived_from<Record, ProfileData> && std::derived_from<Record, SectionData> &&
             std::derived_from<Record, SweepResults>
  SweepWork(Record& record)  // implicit on purpose: a session is its parts
      : profile(record), section(record), results(record) {}
};

// Runs the whole sweep. Completed when it ran to its end: the results hold every N*,
// NCurrent is DefaultShownN and the section is that N*'s. Otherwise the kind says why
// not, with the message it showed.
SweepOutcome RunSweep(SweepWork work, const SweepParams& params, SweepObserver& observer);

}  // namespace quilmar
