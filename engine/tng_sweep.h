// The sweep over N*: checks the parameters, prepares the computation, runs the field
// for every N* from N1 to N2 by the step and records Gn max and its depth per N*.
//
// It reaches its front end only through SweepHost, so tests and the batch tool drive it
// without a window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/message_sink.h"
#include "core/outcome.h"
#include "core/profile_data.h"
#include "core/session_flags.h"
#include "engine/section_data.h"
#include "engine/sweep_record.h"
#include "engine/sweep_results.h"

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

enum class SweepKind {
  Completed,  // ResultsReady is set
  // Refusals of the parameters or of the loaded profile; the message was shown.
  NotANumber,          // one of the five texts is no number
  EndDepthNotDeeper,   // |h1| >= |h2|
  FirstNTooSmall,      // N1 < 1
  LastNNotAboveFirst,  // min(N2, PointCount) <= N1
  StepTooLarge,        // N2 - N1 < step
  StepTooSmall,        // step < 1
  NoProfile,           // no profile loaded with its work arrays
  DepthRangeTooSmall,  // |h2 - h1| not above the point spacing
  TooManyLevels,       // more than MaxPoints depth levels
  // The grid rows could not be allocated (message shown; the work arrays are freed).
  OutOfMemory,
  Stopped,        // StopRequested ended it after an N*
  SectionFailed,  // the section of the N* to show could not be computed
};
using SweepOutcome = Outcome<SweepKind>;

// True for the kinds that refuse what the user gave.
bool IsRefusal(SweepKind kind);

// The parts a sweep reads and writes: the profile's work arrays (the detrended anomaly;
// freed when the grid rows cannot be allocated), the section, the results and the flags.
// The profile's points are only read. A record made of the four parts (the session)
// converts to them, so RunTngSweep(session, ...) passes each part.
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

// Runs the whole sweep. Completed when it ran to its end (ResultsReady is then set);
// otherwise the kind says why it did not, with the message it showed.
SweepOutcome RunTngSweep(SweepParts parts, const SweepFieldTexts& fields, char decimalSeparator,
                         SweepHost& host);

// floor(0.75 * M / step) * step: the N* shown when a sweep ends (0 for a step below 1).
int32_t DefaultShownN(int32_t pointCount, int32_t step);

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
