// The sweep of the five texts: reading them, and the host's window calls around the
// engine's sweep.
#include "session/field_sweep.h"

#include "core/number_text.h"

namespace quilmar {

namespace {

// Turns the parameter texts into checked numbers, runs the engine's sweep on them and shows the
// outcome through the host. RunTngSweep reads the texts, lets CheckSweepParams refuse them, and
// otherwise gives RunSweep a HostObserver that passes the engine's calls on to the host. The flags
// are the state shared with the host: a Stop made while it serves its events is read back through
// StopRequested. PlanSweep reads the three N* texts by itself and runs nothing.
template <class Number>
ReadParam<Number> Read(std::optional<Number> value, const std::string& text) {
  return {value, text};
}

// The engine's observer as the host sees it: the start shows the range and the profile
// on blank pictures, and the host serves its events after each N*.
class HostObserver : public SweepObserver {
 public:
  HostObserver(SweepHost& host, const ProfileData& profile, SessionFlags& flags)
      : host_(host), profile_(profile), flags_(flags) {}

  void ShowMessage(std::string_view text) override { host_.ShowMessage(text); }
  BoxAnswer ShowCaptionedBox(std::string_view text, std::string_view caption,
                             BoxButtons buttons) override {
    return host_.ShowCaptionedBox(text, caption, buttons);
  }
  void SweepStarting(const SweepResults& results, int32_t stepCount) override {
    // The flag is set to false after the call, not put back to an earlier value, so these
    // set-and-clear pairs must not be nested.
    flags_.SuppressNavigatorEvents = true;
    host_.ShowSweptRange(results.NFirst, results.NLast, results.NStep, results.NFirst);
    flags_.SuppressNavigatorEvents = false;
    host_.ClearPictures();
    host_.StartProgress(stepCount, results.NStep);
    host_.HandlePendingEvents();
    // Must come after ClearPictures, which blanks the profile chart as well and would wipe a
    // profile drawn before it.
    host_.ShowProfile(profile_.ProfileX, profile_.ProfileCba);
  }
  void AdvanceProgress() override {
    host_.AdvanceProgress();
    // Serving events here gives a Stop the chance to set the flag that StopRequested returns.
    host_.HandlePendingEvents();
  }
  bool StopRequested() override { return flags_.StopRequested; }
  bool ReadsSweptSections() const override { return host_.ReadsSweptSections(); }

 private:
  SweepHost& host_;
  const ProfileData& profile_;
  SessionFlags& flags_;
};

class StopRequestScope {
 public:
  explicit StopRequestScope(SessionFlags& flags) : flags_(flags) {}
  // Runs on each way out of RunTngSweep, an exception included, so no return there has to clear
  // the flag itself.
  ~StopRequestScope() { flags_.StopRequested = false; }
  StopRequestScope(const StopRequestScope&) = delete;
  StopRequestScope& operator=(const StopRequestScope&) = delete;

 private:
  SessionFlags& flags_;
};

}  // namespace

ReadSweepParams ReadSweepFields(const SweepFieldTexts& fields, char decimalSeparator,
                                int32_t threads) {
  return {Read(ParseDouble(fields.startDepth, decimalSeparator), fields.startDepth),
          Read(ParseDouble(fields.endDepth, decimalSeparator), fields.endDepth),
          Read(ParseInt32(fields.firstN), fields.firstN),
          Read(ParseInt32(fields.lastN), fields.lastN),
          Read(ParseInt32(fields.step), fields.step),
          threads};
}

SweepOutcome RunTngSweep(SweepParts parts, const SweepFieldTexts& fields, char decimalSeparator,
                         SweepHost& host) {
  SessionFlags& flags = parts.flags;
  // A Stop confirmed before a refusal would otherwise end the next sweep.
  const StopRequestScope stopRequest(flags);
  // Cleared before the texts are checked, so a refused or stopped sweep leaves it false too.
  flags.ResultsReady = false;

  SweepParams params;
  const ReadSweepParams read =
      ReadSweepFields(fields, decimalSeparator, parts.section.ComputeThreads);
  if (std::optional<SweepOutcome> refused =
          CheckSweepParams(read, parts.profile.PointCount, params)) {
    host.ShowMessage(refused->message);
    return *refused;
  }
  HostObserver observer(host, parts.profile, flags);
  const SweepOutcome swept =
      RunSweep({parts.profile, parts.section, parts.results}, params, observer);
  if (swept.kind != SweepKind::Completed) return swept;

  flags.ResultsReady = true;
  flags.SuppressNavigatorEvents = true;
  host.ShowCurrentN(parts.results.NCurrent);
  flags.SuppressNavigatorEvents = false;
  host.ShowGnMaxByN(parts.results.SweptN, parts.results.GnMaxByN);
  host.ShowDepthByN(parts.results.SweptN, parts.results.DepthOfGnMaxByN);
  host.ShowSection();
  host.HandlePendingEvents();
  return swept;
}

std::optional<PlannedSweep> PlanSweep(const ProfileData& profile, const SweepFieldTexts& fields) {
  const std::optional<int32_t> firstN = ParseInt32(fields.firstN);
  const std::optional<int32_t> lastN = ParseInt32(fields.lastN);
  const std::optional<int32_t> step = ParseInt32(fields.step);
  if (!firstN || !lastN || !step) return std::nullopt;
  // shownN stays 0 until the checks have passed, so DefaultShownN gets only a step of at least 1.
  PlannedSweep plan{*firstN, SweptLastN(*lastN, profile.PointCount), *step, 0};
  // The first two tests make the subtraction free of overflow, as both ends are then positive. The
  // third asks for room for at least two N*: 10 to 20 passes with step 10 and is refused with step
  // 11.
  if (plan.firstN < 1 || !(plan.firstN < plan.lastN) || plan.lastN - plan.firstN < plan.step ||
      plan.step < 1) {
    return std::nullopt;
  }
  plan.shownN = DefaultShownN(profile.PointCount, plan.step);
  return plan;
}

}  // namespace quilmar
