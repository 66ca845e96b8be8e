// The sweep as the window and the batch tool run it: from the five parameter texts, with
// a host that stands for the window (its navigator, its pictures, its event loop).
//
// The texts are read here and the numbers handed to the engine's RunSweep; the host's
// window calls are made around it, in the order the window has always seen them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/message_sink.h"
#include "core/profile_data.h"
#include "core/session_flags.h"
#include "engine/section_data.h"
#include "engine/sweep_params.h"
#include "engine/sweep_record.h"
#include "engine/sweep_results.h"
#include "engine/tng_sweep.h"

namespace quilmar {

// What the sweep tells its front end as it goes (a window, the batch tool, a test).
// Every call happens on the caller's thread. Messages must go somewhere, so a host says
// where; every other call does nothing unless the host wants it.
class SweepHost : public MessageSink {
 public:
  // The sweep will visit firstN..lastN by step, and its section browser starts at
  // shownN. SuppressNavigatorEvents is set around the call.
  virtual void ShowSweptRange(int32_t /*firstN*/, int32_t /*lastN*/, int32_t /*step*/,
                              int32_t /*shownN*/) {}
  // The sweep is over and the section of n is the one on show (SuppressNavigatorEvents
  // set around it).
  virtual void ShowCurrentN(int32_t /*n*/) {}
  // The results of an earlier sweep are gone: blank the profile chart, the Gn max chart,
  // the section image and the depth chart, in this order.
  virtual void ClearPictures() {}
  // The sweep has `stepCount` N* to compute, `nStep` apart.
  virtual void StartProgress(int32_t /*stepCount*/, int32_t /*nStep*/) {}
  // One more N* is computed and recorded.
  virtual void AdvanceProgress() {}
  // A pause between two N* (and once before the first and after the last) in which the
  // front end may serve its user; a Stop sets StopRequested.
  virtual void HandlePendingEvents() {}
  // The profile, and the results against N*, each as two sequences with entry 0 a
  // placeholder.
  virtual void ShowProfile(const GrowableSequence& /*x*/, const GrowableSequence& /*cba*/) {}
  virtual void ShowGnMaxByN(const GrowableSequence& /*n*/, const GrowableSequence& /*gnMax*/) {}
  virtual void ShowDepthByN(const GrowableSequence& /*n*/, const GrowableSequence& /*z*/) {}
  // The section of NCurrent is computed: render and show it.
  virtual void ShowSection() {}
  // Whether the host reads the section of each swept N* (in AdvanceProgress, while the
  // sweep runs). A host that does not gets faster sweeps: a swept N* is then computed
  // without its section. The shown N*, and the last one of a stopped sweep, always have
  // theirs.
  virtual bool ReadsSweptSections() const { return true; }
};

// The five parameter fields as the user typed them.
struct SweepFieldTexts {
  std::string startDepth;  // h1, metres
  std::string endDepth;    // h2, metres
  std::string firstN;      // N1
  std::string lastN;       // N2
  std::string step;        // step of N*
};

// The five texts read as numbers (a text that is none is kept for its message).
ReadSweepParams ReadSweepFields(const SweepFieldTexts& fields, char decimalSeparator,
                                int32_t threads);

// The parts a sweep of texts reads and writes: those of the engine's sweep and the flags
// (StopRequested, SuppressNavigatorEvents, ResultsReady). A record made of the four
// parts (the session) converts to them, so RunTngSweep(session, ...) passes each part.
struct SweepParts {
  ProfileData& profile;
  SectionData& section;
  SweepResults& results;
  SessionFlags& flags;

  SweepParts(ProfileData& p, SectionData& s, SweepResults& r, SessionFlags& f)
      : profile(p), section(s), results(r), flags(f) {}
  template <SweepRecord Record>
  SweepParts(Record& record)  // implicit on purpose: a session is its parts
      : profile(record), section(record), results(record), flags(record) {}
};

// Reads the texts, runs the sweep on the section's ComputeThreads and shows its results
// through the host. Completed when it ran to its end (ResultsReady is then set);
// otherwise the kind says why it did not, with the message it showed. A stop request
// belongs to the sweep it was made in: it is cleared whichever way the sweep returns.
SweepOutcome RunTngSweep(SweepParts parts, const SweepFieldTexts& fields, char decimalSeparator,
                         SweepHost& host);

// The N* a sweep of the loaded profile with these texts will visit and show, known before
// any work so that a front end can check what depends on them first.
struct PlannedSweep {
  int32_t firstN = 0;
  int32_t lastN = 0;  // N2, or the point count when that is smaller
  int32_t step = 0;
  int32_t shownN = 0;  // the N* on show at the end (DefaultShownN)
};
// Nothing when the sweep would refuse the N* texts (it then shows its own message).
std::optional<PlannedSweep> PlanSweep(const ProfileData& profile, const SweepFieldTexts& fields);

}  // namespace quilmar
