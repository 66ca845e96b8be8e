// A survey row's run, in memory: the batch tool's steps for one profile up to its report,
// without the files a survey's profile writes.
#include "python/src/survey_row.h"

#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "core/profile_resampling.h"
#include "core/profile_spacing.h"
#include "display/panel_size.h"
#include "report/profile_report.h"
#include "report/source_picks_text.h"
#include "report/sweep_report.h"
#include "session/field_sweep.h"
#include "session/tng_session.h"

namespace quilmar::python {

namespace {

// Every message shown, as the batch tool's host keeps them; a question gets No.
class KeptMessages : public MessageSink {
 public:
  // The view is copied into a string of its own here, so the message outlives the buffer the
  // caller passed.
  void ShowMessage(std::string_view text) override { shown_.emplace_back(text); }
  BoxAnswer ShowCaptionedBox(std::string_view text, std::string_view caption,
                             BoxButtons buttons) override {
    // Caption and text are joined as "caption: text"; with no caption the text stands alone. The
    // joined string is a temporary that lasts until ShowMessage returns, which is long enough
    // because ShowMessage keeps a copy.
    ShowMessage(caption.empty() ? text : std::string(caption) + ": " + std::string(text));
    return buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::No;
  }
  const std::vector<std::string>& Shown() const { return shown_; }

 private:
  std::vector<std::string> shown_;
};

// The sweep's host: the messages kept, and after each N* where its section peaks, the
// node of its Gn max and the sources followed through it. Nothing asks to stop.
class SurveyHost : public SweepHost {
 public:
  // Both references are kept, not copied: the session and the messages must outlive the host. In
  // SurveyRun they are members, while the host is a local of Sweep.
  SurveyHost(const TngSession& session, KeptMessages& messages)
      : session_(session), messages_(messages) {}
  void ShowMessage(std::string_view text) override { messages_.ShowMessage(text); }
  BoxAnswer ShowCaptionedBox(std::string_view text, std::string_view caption,
                             BoxButtons buttons) override {
    return messages_.ShowCaptionedBox(text, caption, buttons);
  }
  // Clears just the source tracker. The two peak maps need no clearing because SurveyRun::Sweep
  // makes a new host for its one sweep.
  void StartProgress(int32_t, int32_t) override { sources_.Reset(); }
  void AdvanceProgress() override {
    if (session_.SweptN.empty()) return;
    // The last entry of SweptN names the section the session holds at this moment. Peak, node and
    // sources are all filed under it, so this must run before the session moves on to another
    // section.
    const auto nStar = static_cast<int32_t>(session_.SweptN.back());
    peaks_[nStar] = LocateSectionPeak(session_.Profile(), session_.Section());
    gnMaxNodes_[nStar] = LocateGnMaxNode(session_.Profile(), session_.Section());
    sources_.Observe(session_.Profile(), session_.Section(), nStar);
  }

  const SectionPeaks& Peaks() const { return peaks_; }
  const SectionPeaks& GnMaxNodes() const { return gnMaxNodes_; }
  const SourceTracker& Sources() const { return sources_; }

 private:
  const TngSession& session_;
  KeptMessages& messages_;
  SectionPeaks peaks_;
  SectionPeaks gnMaxNodes_;
  SourceTracker sources_;
};

// The steps of one run; each returns the profile's status so far.
class SurveyRun {
 public:
  // The request and the report are held by reference and must outlive the run. The start values go
  // into the session before Load reads a profile into it, and the file name is set first so that a
  // failed run's report still names its profile.
  SurveyRun(const ProfileReadRequest& request, ProfileReport& report)
      : request_(request), report_(report), session_(std::make_unique<TngSession>()) {
    SetSessionStartValues(*session_, kPanelWidth, kPanelHeight);
    report_.file = request.path;
  }

  int Load() {
    // The reader's counts go straight into the report, while its messages go to messages_, the
    // same sink that the resampling and the sweep use later.
    const ProfileLoadOutcome loaded = ReadProfile(session_->Profile(), session_->Flags(), request_,
                                                  messages_, &report_.load.reader);
    switch (loaded.kind) {
      case ProfileLoadKind::Loaded:
        break;
      case ProfileLoadKind::OpenFailed:
        return Fail(kExitFileError,
                    "cannot open the profile " + request_.path + ": " + loaded.reason.text);
      case ProfileLoadKind::NoDataLine:
        return Fail(kExitFileError,
                    NoDataLineText(request_.path, request_.xColumn, request_.cbaColumn));
      // No error text is set for these four. It stays empty until Conclude fills it with the last
      // message shown.
      case ProfileLoadKind::TooManyPoints:
      case ProfileLoadKind::OutOfMemory:
      case ProfileLoadKind::OutOfOrder:
      case ProfileLoadKind::LineTooLong:
        return kExitFileError;  // the reader has shown its message
    }
    report_.loaded = true;
    // The even spacing that spans the profile as read: 5 points from 0 to 400 m give 400 / 4 = 100
    // m. With fewer than two points there is no gap to divide by, so it is 0.
    report_.meanSpacing = session_->PointCount >= 2
                              ? (session_->XMax - session_->XMin) / (session_->PointCount - 1)
                              : 0.0;
    return kExitSuccess;
  }

  int MeasureAndResample(const std::optional<ResampleRequest>& resample) {
    ProfileLoadReport& load = report_.load;
    // Measured before any resampling, because the report describes the points as read and the
    // median gap found here may become the resampling step.
    load.spacing = MeasureSpacing(session_->Profile());
    if (!resample) {
      load.spacingWarning = load.spacing.Uneven();
      // The warning is given just when no resampling was asked for, since a resampled profile no
      // longer has the uneven points it speaks of.
      if (load.spacingWarning) report_.warnings.push_back(ReportedSpacingWarning(load.spacing));
    } else {
      KeepPointsRead();  // a refused resampling still reports what was read
      // With medianSpacing set, the step is the measured median gap and resample->step is ignored:
      // a median gap of 83 m resamples at 83 m.
      const double step = resample->medianSpacing ? load.spacing.medianGap : resample->step;
      ResampleSummary summary;
      const ResampleOutcome outcome =
          ResampleLoadedProfile(session_->Profile(), session_->Flags(), step, messages_, &summary);
      if (outcome != ResampleOutcome::Resampled) return ExitStatusOf(outcome);
      // The summary is stored twice: with the load figures, and with the sweep parameters, from
      // which the JSON document takes it.
      load.resampling = summary;
      report_.parameters.resampling = summary;
    }
    // After a resampling this replaces the figures kept before it, so a profile that went from 138
    // to 327 points is reported with 327.
    KeepPointsRead();
    return kExitSuccess;
  }

  int Sweep(const SurveySweepTexts& texts, int32_t threads) {
    session_->ComputeThreads = threads;
    // The defaults are worked out from the profile as it now stands, so they follow the resampled
    // points when there was a resampling.
    const ProfileDefaults defaults = DefaultsForProfile(session_->Profile(), '.');
    const SweepFieldTexts fields{texts.h1.value_or("0"), texts.h2.value_or(defaults.endDepthText),
                                 texts.n1.value_or("1"), texts.n2.value_or(defaults.lastNText),
                                 texts.step.value_or(defaults.stepText)};
    SurveyHost host(*session_, messages_);
    const SweepOutcome swept = RunTngSweep(*session_, fields, '.', host);
    if (swept.kind != SweepKind::Completed) {
      // The sweep's own words become the error. If an out-of-memory sweep brings none, the error
      // is left empty for Conclude to fill from the messages.
      if (!swept.message.empty()) report_.error = std::string(swept.message);
      if (swept.kind == SweepKind::OutOfMemory) return kExitFileError;
      if (swept.message.empty()) return Fail(kExitRefused, "the sweep did not complete");
      return kExitRefused;
    }
    // This number is for the report; the sweep itself was given threads as passed.
    // hardware_concurrency() may return 0 when the count is unknown, and max turns that into 1.
    const int32_t shown =
        threads > 0 ? threads : static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
    RecordSweep(session_->Profile(), session_->Section(), session_->Results(),
                {host.Peaks(), host.GnMaxNodes(), host.Sources().Picks(),
                 NoiseFromTerm(host.Sources().Noise()), host.Sources().NamesReadings()},
                shown, report_);
    return kExitSuccess;
  }

  // The status and, when it is no success, the first error said (or the last message).
  void Conclude(int status) {
    // Runs last on every path, success or not, so that the report holds the messages of all steps
    // that ran. A text already in error is kept.
    report_.status = status;
    report_.messages = messages_.Shown();
    if (status != kExitSuccess && report_.error.empty() && !messages_.Shown().empty()) {
      report_.error = messages_.Shown().back();
    }
  }

 private:
  // The first error wins: a later call returns its status but leaves the earlier text in place.
  int Fail(int status, const std::string& text) {
    if (report_.error.empty()) report_.error = text;
    return status;
  }

  void KeepPointsRead() {
    report_.points = session_->PointCount;
    report_.xMin = session_->XMin;
    report_.xMax = session_->XMax;
  }

  const ProfileReadRequest& request_;
  ProfileReport& report_;
  std::unique_ptr<TngSession> session_;  // large: kept off the stack
  KeptMessages messages_;
};

}  // namespace

// A step runs only if the one before it succeeded, and the first other status is the one reported.
// The run writes into report through a reference, so Conclude has to come before the return.
ProfileReport SurveyReport(const ProfileReadRequest& request,
                           const std::optional<ResampleRequest>& resample,
                           const SurveySweepTexts& texts, int32_t threads) {
  ProfileReport report;
  SurveyRun run(request, report);
  int status = run.Load();
  if (status == kExitSuccess) status = run.MeasureAndResample(resample);
  if (status == kExitSuccess) status = run.Sweep(texts, threads);
  run.Conclude(status);
  return report;
}

}  // namespace quilmar::python
