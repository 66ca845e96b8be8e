// One profile through the batch tool, on the same computation and drawing code as the
// window.
#include "cli/profile_run.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/batch_host.h"
#include "cli/figure_writer.h"
#include "cli/header_columns.h"
#include "cli/output_checks.h"
#include "cli/run_files.h"
#include "cli/sections_file.h"
#include "report/source_picks_text.h"
#include "report/sweep_report.h"
#include "report/sweep_summary.h"
#include "report/sweep_table.h"
#include "cli/text_file.h"
#include "core/folder_walk.h"
#include "core/messages.h"
#include "core/number_text.h"
#include "core/path_names.h"
#include "core/profile_reader.h"
#include "core/profile_resampling.h"
#include "core/profile_spacing.h"
#include "session/tng_session.h"
#include "display/grid_image.h"
#include "display/panel_size.h"
#include "display/section_image.h"
#include "engine/thread_team.h"
#include "engine/tng_field.h"
#include "session/field_sweep.h"
#include "gridfile/grid_saving.h"

namespace quilmar {

namespace {

// Takes one profile from its load to its saved outputs. ProfileRun reaches Run through Held, and
// Guarded turns exhausted memory or a system error into an exit status. After the load, Run goes
// through checks, sweep, report, charts, sections and table, and stops at the first status that is
// not success; a large profile may pause after its load and go on later. The steps share one
// session, which holds a single section at a time, and one ProfileReport, which later steps read
// as well as fill, so their order cannot be changed freely.
constexpr const char* kProgram = kBatchProgramPrefix;

bool ReadsStandardInput(const std::string& path) { return path == kStandardInputPath; }

// Rounds to a tenth. Adding 0.0 turns a negative zero into a plain one: -0.04 becomes -0.4, rounds
// to -0, and would otherwise keep its minus sign into the text.
std::string Metres(double value) {
  return FormatGeneral(std::round(value * 10) / 10 + 0.0, '.') + " m";
}

// The N* whose sections are saved, the sweep done: those it planned.
std::vector<int32_t> SectionsToSave(const SweepResults& results, const BatchOptions& options) {
  // NCurrent is taken as the N* on show, so this must be called before SaveSections starts to
  // change it. Sharing PlannedSections with the checks keeps the files checked and the files saved
  // the same.
  return PlannedSections({results.NFirst, results.NLast, results.NStep, results.NCurrent}, options);
}

// Options, targets, output, streams and report are held by reference and must outlive the object.
// The session stays in it between Start and Resume, so a deferred profile is not read again.
class Run {
 public:
  Run(const BatchOptions& options, const ProfileTargets& targets, const BatchOutput& output,
      std::ostream& log, std::ostream& messages, ProfileReport& report)
      : options_(options),
        targets_(targets),
        output_(output),
        log_(log),
        report_(report),
        threads_(targets.threads),
        session_(std::make_unique<TngSession>()),
        progress_(output.err),
        host_({session_->Profile(), session_->Section(), session_->Results(), session_->Image()},
              messages, targets.progressBar ? &progress_ : nullptr,
              targets.pngFolder.has_value(), output.text) {
    SetSessionStartValues(*session_, kPanelWidth, kPanelHeight);
    session_->ComputeThreads = threads_;
    report_.file = targets.profilePath;
  }

  // Loads the profile and, unless it is one to defer, runs the rest.
  int Start() {
    const int status = Load();
    // The limit itself is not deferred: with 1000, a profile of 1000 points runs on and one of
    // 1001 waits; 0 turns deferring off. The count is that after any resampling. A deferred return
    // skips Conclude, so the report's status and messages are filled only by Resume.
    if (status == kExitSuccess && targets_.deferAbovePoints > 0 &&
        session_->PointCount > targets_.deferAbovePoints) {
      report_.deferred = true;
      return kExitSuccess;
    }
    return Conclude(status == kExitSuccess ? AfterLoad() : status);
  }

  // Runs a deferred profile on from its load, on `threads` threads.
  int Resume(int32_t threads) {
    report_.deferred = false;
    // Both are changed: ComputeThreads belongs to the session that computes, while threads_ is
    // what FillReport records.
    threads_ = threads;
    session_->ComputeThreads = threads;
    return Conclude(AfterLoad());
  }

 private:
  // An error already set by Fail or Sweep is kept. The host's last message stands in only for a
  // step that failed after showing a message and set no error itself.
  int Conclude(int status) {
    report_.status = status;
    report_.messages = host_.Messages();
    if (status != kExitSuccess && report_.error.empty() && !host_.LastMessage().empty()) {
      report_.error = host_.LastMessage();
    }
    return status;
  }

  // FillReport comes straight after the sweep because the figures and the netCDF file read the
  // report. The chart steps come before SaveSections, which replaces the session's section and
  // NCurrent.
  int AfterLoad() {
    if (targets_.gridName.empty()) {
      host_.ShowMessage(msg::kGridNameRequired);
      return kExitRefused;
    }
    const SweepFieldTexts fields = SweepFields();
    // Whatever can be checked before the sweep is: a run that cannot keep its results
    // fails before any work. A plan is missing only when the sweep refuses its N* texts.
    if (const std::optional<PlannedSweep> plan = PlanSweep(session_->Profile(), fields)) {
      // The range goes first because CheckOutputs names and claims files for the --save values;
      // one outside the sweep is refused before anything is claimed for it.
      if (const int status = CheckSaveRange(*plan); status != kExitSuccess) return status;
      if (const int status = CheckOutputs(*plan); status != kExitSuccess) return status;
    }
    if (const int status = Sweep(fields); status != kExitSuccess) return status;
    FillReport();
    if (const int status = WriteChartPictures(); status != kExitSuccess) return status;
    if (const int status = WriteChartFigures(); status != kExitSuccess) return status;
    if (const int status = SaveSections(); status != kExitSuccess) return status;
    // The table last, after the grids: where a save fails, the table beside the grids is
    // still the one that describes them.
    if (const int status = WriteTable(); status != kExitSuccess) return status;
    if (Says(Verbosity::Normal)) {
      // The reported count is one less than the size of SweptN: 21 entries are told as 20 N*. The
      // cast comes before the subtraction, so the arithmetic is signed.
      log_ << kProgram << FormatInteger(static_cast<int64_t>(session_->SweptN.size()) - 1)
           << " N* on " << session_->PointCount << " points and " << session_->DepthLevelCount
           << " depth levels in "
           << FormatGeneral(std::round(report_.sweepSeconds * 1000) / 1000, '.') << " s\n";
      log_ << "summary: " << ReaderReportText(ProfileName(), report_.load.reader);
      if (report_.load.resampling) {
        log_ << "summary: profile " << ResamplingText(*report_.load.resampling) << '\n';
      }
      log_ << SweepSummaryText(session_->Profile(), session_->Section(), session_->Results(),
                               host_.Peaks())
           << SourcePicksText(report_.sources, report_.noiseFromTerm, report_.readingsWithinNoise) << std::flush;
    }
    return kExitSuccess;
  }

  // Relies on the Verbosity values rising with the amount said.
  bool Says(Verbosity level) const { return options_.verbosity >= level; }

  // An error of this profile: always said.
  int Fail(int status, const std::string& text) {
    // The first text is the one the report keeps; a later one goes to the log alone. The status is
    // handed back so that a caller can fail in one return statement.
    if (report_.error.empty()) report_.error = text;
    log_ << kProgram << text << '\n' << std::flush;
    return status;
  }

  void Note(const std::string& text) {
    if (Says(Verbosity::Verbose)) log_ << kProgram << text << '\n' << std::flush;
  }

  // Called only once a write has succeeded, so filesWritten lists finished files. The netCDF file
  // therefore joins it after Finish, not after Create.
  void Wrote(const std::string& path) {
    report_.filesWritten.push_back(path);
    Note("wrote " + path);
  }

  // Text handed over in targets_ is used in place of the file. report_.loaded is set before the
  // resampling, so a profile whose resampling is refused still counts as loaded.
  int Load() {
    const std::string& path = targets_.profilePath;
    ProfileReadRequest request{path, options_.xColumn, options_.cbaColumn, '.'};
    request.delimiter = options_.delimiter;
    request.standardInput = ReadsStandardInput(path);
    // Resolving header names works from the path, so it is left out for text already in memory and
    // for standard input, which may be readable only once. For those two the columns in options_
    // stand as they are.
    if (!targets_.profileText && !request.standardInput) {
      // Columns named by the header rather than by letter.
      std::string error;
      if (!ResolveHeaderColumns({path, options_.delimiter, options_.stations.xColumnText,
                                 options_.stations.cbaColumnText},
                                request.xColumn, request.cbaColumn, error)) {
        return Fail(kExitRefused, error);
      }
    }
    const ProfileLoadOutcome loaded =
        targets_.profileText
            ? ReadProfileText(session_->Profile(), session_->Flags(), request,
                              *targets_.profileText, host_, &report_.load.reader)
            : ReadProfile(session_->Profile(), session_->Flags(), request, host_, &report_.load.reader);
    switch (loaded.kind) {
      case ProfileLoadKind::Loaded:
        break;
      case ProfileLoadKind::OpenFailed:
        return Fail(kExitFileError, "cannot open the profile " + path + ": " + loaded.reason.text);
      case ProfileLoadKind::NoDataLine:
        if (Says(Verbosity::Normal)) log_ << kProgram << ReaderReportText(ProfileName(), report_.load.reader);
        return Fail(kExitFileError,
                    NoDataLineText(ProfileName(), options_.xColumn, options_.cbaColumn));
      // These four set no error here; Conclude copies the host's last message into the report.
      case ProfileLoadKind::TooManyPoints:
      case ProfileLoadKind::OutOfMemory:
      case ProfileLoadKind::OutOfOrder:
      case ProfileLoadKind::LineTooLong:
        return kExitFileError;  // the reader has shown its message
    }
    report_.loaded = true;
    if (Says(Verbosity::Verbose)) {
      std::string read = ReaderReportText(ProfileName(), report_.load.reader);
      // Note ends the line itself, so the text's own newline would leave an empty line.
      if (!read.empty() && read.back() == '\n') read.pop_back();
      Note(read);
    }
    // Five points from 0 to 100 m give 100 / 4 = 25 m. A single point has no gap, and the test
    // avoids dividing by zero. This is taken from the points as read, before any resampling.
    report_.meanSpacing = session_->PointCount >= 2
                              ? (session_->XMax - session_->XMin) / (session_->PointCount - 1)
                              : 0.0;
    return MeasureAndResample();
  }

  // The spacing of the points as read, and the even profile when one is asked for.
  int MeasureAndResample() {
    ProfileLoadReport& load = report_.load;
    load.spacing = MeasureSpacing(session_->Profile());
    const ProfileSpacing& spacing = load.spacing;
    Note("spacing: median gap " + Metres(spacing.medianGap) + ", " + Metres(spacing.smallestGap) +
         " to " + Metres(spacing.largestGap) + ", the series assumes " +
         Metres(report_.meanSpacing) + "; largest shift from that even axis " +
         Metres(spacing.largestShift) + " at point " + FormatInteger(spacing.largestShiftPoint));
    // Unevenness is warned about only when the points are swept as they are; when resampling is
    // asked for, the flag and the warning are left alone.
    if (!options_.resample) {
      load.spacingWarning = spacing.Uneven();
      if (load.spacingWarning) {
        report_.warnings.push_back(ReportedSpacingWarning(spacing));
        if (Says(Verbosity::Normal)) log_ << "warning: " << report_.warnings.back() << '\n' << std::flush;
      }
    } else {
      KeepPointsRead();  // a refused resampling still reports what was read
      // Resampling works on the session's own profile, so the stations must be copied before it.
      // Only the profile figure uses them, hence the test for a figures folder.
      if (targets_.figuresFolder) KeepStations();
      // The median gap was measured on the points as read: if it is 25 m and the median is asked
      // for, the even profile gets a step of 25 m.
      const double step = options_.resample->medianSpacing ? spacing.medianGap : options_.resample->step;
      ResampleSummary summary;
      const ResampleOutcome outcome =
          ResampleLoadedProfile(session_->Profile(), session_->Flags(), step, host_, &summary);
      if (outcome != ResampleOutcome::Resampled) return ExitStatusOf(outcome);
      load.resampling = summary;
      report_.parameters.resampling = summary;
      Note("profile " + ResamplingText(summary));
    }
    // After a resampling this overwrites the figures kept above with the count and ends of the
    // even profile; without one it is the first and only call.
    KeepPointsRead();
    return kExitSuccess;
  }

  // The points as read, for the profile figure of a resampled run.
  void KeepStations() {
    const ProfileData& profile = session_->Profile();
    const auto count = static_cast<std::size_t>(session_->PointCount);
    // Points are counted from 1, so index 0 is skipped: three points are copied from indices 1 to
    // 3.
    stationsX_.assign(profile.ProfileX.begin() + 1, profile.ProfileX.begin() + 1 + count);
    stationsCba_.assign(profile.ProfileCba.begin() + 1, profile.ProfileCba.begin() + 1 + count);
  }

  void KeepPointsRead() {
    report_.points = session_->PointCount;
    report_.xMin = session_->XMin;
    report_.xMax = session_->XMax;
  }

  std::string ProfileName() const {
    return ReadsStandardInput(targets_.profilePath) ? std::string(kStandardInputName)
                                                    : targets_.profilePath;
  }

  // The five texts, the window's defaults after a load where an option is not given.
  SweepFieldTexts SweepFields() const {
    // Reads the session as Load left it, so after a resampling the defaults follow the even
    // profile. The decimal mark must be the one Sweep passes on with these texts.
    const ProfileDefaults defaults = DefaultsForProfile(session_->Profile(), '.');
    // The order is start depth, end depth, first N*, last N*, step. All five are texts, so the
    // compiler would not notice two of them swapped.
    return {options_.startDepth.value_or("0"), options_.endDepth.value_or(defaults.endDepthText),
            options_.firstN.value_or("1"), options_.lastN.value_or(defaults.lastNText),
            options_.step.value_or(defaults.stepText)};
  }

  int Sweep(const SweepFieldTexts& fields) {
    const auto start = std::chrono::steady_clock::now();
    const SweepOutcome swept = RunTngSweep(*session_, fields, '.', host_);
    report_.sweepSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Reached on every outcome the sweep returns, before any failure text goes to the log.
    progress_.Finish();
    if (swept.kind == SweepKind::Completed) return kExitSuccess;
    // Set directly rather than through Fail, which would also log it. Only a refusal that brings
    // no message is worded and logged here.
    if (!swept.message.empty()) report_.error = std::string(swept.message);
    if (swept.kind == SweepKind::OutOfMemory) return kExitFileError;  // its message is shown
    if (swept.message.empty()) return Fail(kExitRefused, "the sweep did not complete");
    return kExitRefused;
  }

  // Both ends of the range are allowed, and so is an N* the steps pass over: a sweep from 1 to 21
  // by 5 accepts --save 8, whose section SaveSections then computes by itself.
  int CheckSaveRange(const PlannedSweep& plan) {
    if (const std::optional<int32_t> n = SaveValueOutsideRange(options_, plan.firstN, plan.lastN)) {
      return Fail(kExitRefused, "--save " + FormatInteger(*n) +
                                    ": N* must lie within the swept range " +
                                    FormatInteger(plan.firstN) + " to " + FormatInteger(plan.lastN));
    }
    return kExitSuccess;
  }

  // Every file the run will write that no other of the run's files may be, nor a pipe,
  // socket or device: the grids, pictures and figures (the table and netCDF file are
  // claimed before the run starts).
  int ClaimPlannedFiles(const std::vector<int32_t>& sections) {
    // With no register of files given, neither the claims nor the test for special files is made
    // here.
    if (targets_.files == nullptr) return kExitSuccess;
    // Each entry pairs a path with the words for it in a refusal. The paths must be built just as
    // WritePicture and FigureFileNamed build them, or the run would claim one file and write
    // another.
    std::vector<std::pair<std::string, std::string>> planned;
    for (const int32_t n : sections) {
      const std::string grid = GridFileNameForN(targets_.gridName, n);
      planned.emplace_back(grid, "the grid " + grid);
    }
    auto inFolder = [](const std::string& folder, const std::string& name) {
      return (std::filesystem::path(folder) / name).string();
    };
    if (targets_.pngFolder) {
      // WriteChartPictures holds the same three names; a change to one list needs the same change
      // to the other.
      std::vector<std::string> names{"profile.png", "gn_max.png", "depth.png"};
      for (const int32_t n : sections) names.push_back(SectionPictureName(n));
      for (const std::string& name : names) {
        const std::string path = inFolder(*targets_.pngFolder, name);
        planned.emplace_back(path, "the picture " + path);
      }
    }
    if (targets_.figuresFolder) {
      const std::string stem = targets_.figureStem;
      // The endings match those in WriteChartFigures. With the stem "a" and a section of N* 12 the
      // names are a_profile, a_gn_max, a_depth and a_section_0012, the extension being added
      // below.
      std::vector<std::string> names{stem + "_profile", stem + "_gn_max", stem + "_depth"};
      for (const int32_t n : sections) names.push_back(SectionFigureName(stem, n));
      for (const std::string& name : names) {
        const std::string path =
            inFolder(*targets_.figuresFolder, name) + FigureExtension(options_.figureFormat);
        planned.emplace_back(path, "the figure " + path);
      }
    }
    for (const auto& [path, what] : planned) {
      if (IsSpecialFile(path)) {
        return Fail(kExitFileError, "cannot write " + what + ": " + std::string(msg::kNotARegularFile));
      }
      // A returned text means the claim was refused, and it becomes the error as it stands. The
      // special-file test comes first, so such a path is never claimed, and it ends as a file
      // error rather than a refusal.
      if (const auto met = targets_.files->ClaimOutput(path, what, targets_.owner)) {
        return Fail(kExitRefused, *met);
      }
    }
    return kExitSuccess;
  }

  // Each output a new file could replace now. The grids of --all-grids share the folder
  // of the first, which stands for them.
  int CheckOutputs(const PlannedSweep& plan) {
    const std::vector<int32_t> sections = PlannedSections(plan, options_);
    if (const int status = ClaimPlannedFiles(sections); status != kExitSuccess) return status;
    // PlannedSections lists the N* on show, then the --save values, then the swept ones, so this
    // many entries cover those asked for by name. Duplicates make it an overcount: with 10 on show
    // and --save 5 given twice it is 3, and the third entry probed is a swept N*.
    const std::size_t named = options_.allGrids ? 1 + options_.saveN.size() : sections.size();
    // Both bounds are needed: if the sweep, the N* on show and two --save values are all 5, the
    // list has one entry while named is 3.
    for (std::size_t i = 0; i < sections.size() && i < named; ++i) {
      const std::string name = GridFileNameForN(targets_.gridName, sections[i]);
      if (const int error = OutputRefusal(name); error != 0) {
        // The host gets the general message; Fail then records the text with the system's reason,
        // which Conclude leaves in place.
        host_.ShowMessage(std::string(msg::kGridOpenFailedPrefix) + name);
        return Fail(kExitFileError, name + ": " + std::strerror(error));
      }
    }
    for (const auto& [path, what] : {std::pair{targets_.tablePath, "the table"},
                                     std::pair{targets_.netcdfPath, "the netCDF file"}}) {
      if (!path) continue;
      if (const int error = OutputRefusal(*path); error != 0) {
        return Fail(kExitFileError, std::string("cannot write ") + what + ": " + *path + ": " +
                                        std::strerror(error));
      }
    }
    for (const std::optional<std::string>& folder : {targets_.pngFolder, targets_.figuresFolder}) {
      if (!folder) continue;
      // This only asks. MakeFolder makes the folders after the sweep, so a run refused before then
      // leaves no new picture or figure folder.
      if (const int error = FolderRefusal(*folder); error != 0) {
        std::error_code ignored;
        // The error_code form does not throw; if the query itself fails, the folder counts as
        // missing and the text speaks of creating it.
        const char* what = std::filesystem::is_directory(*folder, ignored)
                               ? "cannot write into the folder "
                               : "cannot create the folder ";
        return Fail(kExitFileError, what + *folder + ": " + std::strerror(error));
      }
    }
    return kExitSuccess;
  }

  void FillReport() {
    const TngSession& s = *session_;
    // The host has gathered the peaks, nodes and source figures during the sweep, so this must
    // follow it. The thread count passes through ThreadsOrEveryCore because 0 stands for every
    // core.
    RecordSweep(s.Profile(), s.Section(), s.Results(),
                {host_.Peaks(), host_.GnMaxNodes(), host_.SourcePicks(),
                 NoiseFromTerm(host_.SourceNoise()), host_.SourceReadings()},
                ThreadsOrEveryCore(threads_), report_);
    // Read back after RecordSweep, so the note shows the parameters as the report holds them.
    const SweepParameters& p = report_.parameters;
    Note("swept N* = " + FormatInteger(p.n1) + " to " + FormatInteger(p.n2) + " by " +
         FormatInteger(p.step) + " on " + FormatInteger(p.levels) + " levels from " +
         Metres(p.h1) + " down by " + Metres(p.levelSpacing) + ", " + FormatInteger(p.threads) +
         " threads");
  }

  // A table path takes precedence over the stream; with neither, nothing is written and that
  // counts as success.
  int WriteTable() {
    const std::string table =
        SweepTableCsv(session_->Profile(), session_->Results(), host_.GnMaxNodes());
    if (!targets_.tablePath) {
      if (!targets_.tableOut) return kExitSuccess;
      *targets_.tableOut << table << std::flush;
      // Tested after the flush, so a failure that shows only when the buffered text goes out is
      // caught too.
      if (*targets_.tableOut) return kExitSuccess;
      return Fail(kExitFileError, "cannot write the table to standard output");
    }
    std::string error;
    if (!WriteTextFile(*targets_.tablePath, table, error)) {
      return Fail(kExitFileError, "cannot write the table: " + error);
    }
    Wrote(*targets_.tablePath);
    return kExitSuccess;
  }

  // A folder already there is accepted. The descriptor is dropped at once, as only the folder's
  // existence matters here; the writers go by path.
  int MakeFolder(const std::string& folder) {
    int error = 0;
    if (!OpenFolderWalking(folder, true, error)) {
      return Fail(kExitFileError, "cannot create the folder " + folder + ": " + std::strerror(error));
    }
    return kExitSuccess;
  }

  // Without a mutex in targets_ the result is an empty lock that holds nothing. With one, it is
  // held until the caller's variable goes out of scope, so the result must be kept in a named
  // variable.
  std::unique_lock<std::mutex> DrawingLock() const {
    return targets_.drawingLock ? std::unique_lock<std::mutex>(*targets_.drawingLock)
                                : std::unique_lock<std::mutex>();
  }

  int WritePicture(const Canvas& canvas, const std::string& name) {
    const std::string path = (std::filesystem::path(*targets_.pngFolder) / name).string();
    std::string error;
    bool written = false;
    {
      // The inner block limits the lock to the drawing; it is released before Fail or Wrote runs.
      const auto lock = DrawingLock();
      // With no picture writer, written stays false and error stays empty, which is why the
      // message below can end without a reason.
      written = output_.writePicture &&
                output_.writePicture(canvas, path, options_.pngScale, error);
    }
    if (!written) {
      return Fail(kExitFileError,
                  "cannot write the picture " + path + (error.empty() ? "" : ": " + error));
    }
    Wrote(path);
    return kExitSuccess;
  }

  int WriteChartPictures() {
    if (!targets_.pngFolder) return kExitSuccess;
    if (const int status = MakeFolder(*targets_.pngFolder); status != kExitSuccess) return status;
    // The canvases are the host's, which was told at its construction whether a picture folder is
    // given. They are written as the sweep left them, so this must follow Sweep.
    for (const auto& [canvas, name] : {std::pair{host_.ProfileChart(), "profile.png"},
                                       std::pair{host_.GnMaxChart(), "gn_max.png"},
                                       std::pair{host_.DepthChart(), "depth.png"}}) {
      if (const int status = WritePicture(*canvas, name); status != kExitSuccess) return status;
    }
    return kExitSuccess;
  }

  FigureFile FigureFileNamed(const std::string& name) const {
    return {(std::filesystem::path(*targets_.figuresFolder) / name).string() +
                FigureExtension(options_.figureFormat),
            options_.figureFormat, options_.figureDpi};
  }

  // The callable runs only when output_.figures is set and while the drawing lock is held, so the
  // callers' lambdas may use output_.figures without testing it and must not take the lock
  // themselves.
  int WriteFigure(const FigureFile& file, const std::function<bool(std::string&)>& write) {
    std::string error;
    bool written = false;
    if (!output_.figures) {
      error = "no drawing part";
    } else {
      const auto lock = DrawingLock();
      written = write(error);
    }
    if (!written) return Fail(kExitFileError, "cannot write the figure " + file.path + ": " + error);
    Wrote(file.path);
    return kExitSuccess;
  }

  // The profile's file name, for the figures' titles.
  std::string ProfileFileName() const {
    return ReadsStandardInput(targets_.profilePath)
               ? ProfileName()
               : std::filesystem::path(targets_.profilePath).filename().string();
  }

  int WriteChartFigures();
  int WriteSectionFigure(int32_t nStar);
  void AddPickMarks(int32_t nStar, std::vector<SectionMark>& marks);

  // The session holds one section at a time, so each N* is finished before the next: compute,
  // locate a missing peak, save the grid, add to the netCDF file, draw the picture and the figure.
  // Every writer below relies on the section of n being the one held.
  int SaveSections() {
    TngSession& session = *session_;
    std::vector<int32_t> order = SectionsToSave(session.Results(), options_);
    // A return before Finish destroys this object, and NetcdfSections then abandons the unfinished
    // file, leaving the target as it was.
    std::unique_ptr<SectionsFile> netcdf;
    if (targets_.netcdfPath) {
      std::vector<int32_t> ascending = order;
      std::sort(ascending.begin(), ascending.end());
      if (output_.sectionsFile) netcdf = output_.sectionsFile();
      // Stays as the reason when there is no maker or the maker gives nothing, since Create is
      // then not called.
      std::string error = "no netCDF part";
      if (!netcdf || !netcdf->Create(*targets_.netcdfPath, session.Profile(), session.Section(),
                                     ascending, report_, error)) {
        return Fail(kExitFileError, "cannot write the netCDF file " + *targets_.netcdfPath + ": " + error);
      }
      // Written in ascending N*, so the file's coordinate is ordered.
      order = ascending;
      // Moves the section on show to the front, as the session still holds it and it need not be
      // computed again: with 15 on show, 5 10 15 20 becomes 15 5 10 20. The file got its ascending
      // list in Create and is given each section by its N*. The search cannot miss, as
      // PlannedSections puts NCurrent in the list.
      const auto shown = std::find(order.begin(), order.end(), session.NCurrent);
      std::rotate(order.begin(), shown, shown + 1);
    }
    int32_t held = session.NCurrent;  // the sweep leaves the section of NCurrent
    for (const int32_t n : order) {
      if (n != held) {
        ComputeTngField(session.Profile(), session.Section(), n);
        held = n;
      }
      // SaveCurrentGrid is given no N*, only the session, so NCurrent must name the section held
      // before the call.
      session.NCurrent = n;
      // The sweep located every section's peak; only one it did not record is located here.
      if (!host_.Peaks().contains(n)) {
        // Must run while the session holds the section of n; AddPickMarks looks the peak up
        // afterwards.
        host_.Peaks().emplace(n, LocateSectionPeak(session.Profile(), session.Section()));
      }
      const GridSaveOutcome saved = SaveCurrentGrid(session, targets_.gridName, host_);
      if (saved.kind != GridSaveKind::Saved) {
        // Without a known reason nothing is logged here, and Conclude takes the host's last
        // message as the error.
        if (saved.reason.Known()) return Fail(kExitFileError, saved.fileName + ": " + saved.reason.text);
        return kExitFileError;
      }
      Wrote(saved.fileName);
      if (netcdf) {
        std::string error;
        if (!netcdf->PutSection(session.Profile(), session.Section(), n, error)) {
          return Fail(kExitFileError, "cannot write the netCDF file " + *targets_.netcdfPath + ": " + error);
        }
      }
      if (targets_.pngFolder) {
        Canvas panel(kPanelWidth, kPanelHeight, output_.text);
        BlankPanel(panel, session.ImageWidth, session.ImageHeight);
        ShowSectionImage(session.Profile(), session.Section(), session.Image(), panel);
        if (const int status = WritePicture(panel, SectionPictureName(n)); status != kExitSuccess) {
          return status;
        }
      }
      if (const int status = WriteSectionFigure(n); status != kExitSuccess) return status;
    }
    if (netcdf) {
      std::string error;
      if (!netcdf->Finish(report_, error)) {
        return Fail(kExitFileError, "cannot write the netCDF file " + *targets_.netcdfPath + ": " + error);
      }
      Wrote(*targets_.netcdfPath);
    }
    return kExitSuccess;
  }

  const BatchOptions& options_;
  const ProfileTargets& targets_;
  const BatchOutput& output_;
  std::ostream& log_;
  ProfileReport& report_;
  int32_t threads_;  // 0: every core
  std::unique_ptr<TngSession> session_;  // large: kept off the stack
  std::vector<double> stationsX_;  // the points as read, when resampled for figures
  std::vector<double> stationsCba_;
  ProgressBar progress_;
  // Built from parts of *session_ and the address of progress_. Members are initialised in the
  // order declared, so it must stay below both.
  BatchSweepHost host_;
};

std::string PickLabel(const SweepPick& pick) { return "N* = " + FormatInteger(pick.nStar); }

int Run::WriteChartFigures() {
  if (!targets_.figuresFolder) return kExitSuccess;
  if (const int status = MakeFolder(*targets_.figuresFolder); status != kExitSuccess) return status;
  const TngSession& s = *session_;
  const std::optional<SweepPick>& pick = report_.picks.firstInteriorMaximum;
  ChartSeries gnMax;
  ChartSeries depth;
  for (const TableRow& row : report_.table) {
    // A row without a value gets NaN, which keeps x and y the same length and each value beside
    // its own N*.
    const double missing = std::nan("");
    gnMax.x.push_back(row.nStar);
    gnMax.y.push_back(row.gnMax.value_or(missing));
    depth.x.push_back(row.nStar);
    depth.y.push_back(row.depth.value_or(missing));
  }
  const std::string name = ProfileFileName();
  ChartFigure gnMaxChart{name + ": Gn max against N*", "N*", "Gn max", {gnMax}, {}, false};
  ChartFigure depthChart{name + ": depth of Gn max against N*", "N*", "Depth of Gn max (m)",
                         {depth}, {}, true};
  if (pick) {
    gnMaxChart.marks.push_back({static_cast<double>(pick->nStar), pick->gnMax, PickLabel(*pick)});
    depthChart.marks.push_back({static_cast<double>(pick->nStar), pick->depth,
                                PickLabel(*pick) + ", " + Metres(pick->depth)});
  }
  ChartSeries profile;
  // A profile of 400 points has this set, one of 401 does not.
  profile.points = s.PointCount <= 400;
  profile.label = "CBA";
  for (int32_t i = 1; i <= s.PointCount; ++i) {
    profile.x.push_back(s.ProfileX[i]);
    profile.y.push_back(s.ProfileCba[i]);
  }
  ChartFigure profileChart{name + ": profile", "Distance (m)", "CBA (mGal)", {profile}, {}, false};
  if (report_.load.resampling && !stationsX_.empty()) {
    // The stations on top, the even profile the sweep took beneath them.
    profile.label = "resampled every " + Metres(report_.load.resampling->step);
    ChartSeries stations{stationsX_, stationsCba_, false, true, "measured stations"};
    // profileChart took its copy of the profile before the label changed, so both series are put
    // in anew. stationsX_ is filled only when a resampling and a figures folder were both asked
    // for.
    profileChart.series = {std::move(stations), std::move(profile)};
  }
  for (const auto& [chart, suffix] : {std::pair{&profileChart, "_profile"},
                                      std::pair{&gnMaxChart, "_gn_max"},
                                      std::pair{&depthChart, "_depth"}}) {
    const FigureFile file = FigureFileNamed(targets_.figureStem + suffix);
    // A plain reference for the lambda to capture, since C++17 does not allow capturing a
    // structured binding.
    const ChartFigure& figure = *chart;
    if (const int status = WriteFigure(file, [&](std::string& error) {
          return output_.figures->WriteChartFigure(figure, file, error);
        });
        status != kExitSuccess) {
      return status;
    }
  }
  return kExitSuccess;
}

// Adds at most three marks: the pick, the inside pick and this section's own maximum, the last
// only when neither pick is of this N*. With the pick at N* = 12 and 35.2 m deep, the section of
// 12 gets "pick: 35.2 m", and that of 20 gets "pick (N* = 12): 35.2 m" besides its own maximum.
void Run::AddPickMarks(int32_t nStar, std::vector<SectionMark>& marks) {
  const TngSession& s = *session_;
  // The pick's place (from its own section), and this section's own maximum.
  const std::optional<SweepPick>& pick = report_.picks.firstInteriorMaximum;
  const bool picked = pick && pick->nStar == nStar;
  // Points are counted from 1, so point 0 stands for a pick without a place, which gets no mark.
  if (pick && pick->point != 0) {
    marks.push_back({pick->x, pick->depth,
                            (picked ? "pick: " : "pick (" + PickLabel(*pick) + "): ") +
                                Metres(pick->depth)});
  }
  const std::optional<SweepPick>& inside = report_.picks.nextInsideSection;
  if (inside && inside->point != 0) {
    marks.push_back({inside->x, inside->depth,
                            (inside->nStar == nStar ? std::string("inside pick: ")
                                                    : "inside pick (" + PickLabel(*inside) + "): ") +
                                Metres(inside->depth)});
  }
  const auto peak = host_.Peaks().find(nStar);
  const bool pickedInside = inside && inside->nStar == nStar;
  if (!picked && !pickedInside && peak != host_.Peaks().end() && peak->second.point != 0) {
    // The minus sign makes the depth positive down, and adding 0.0 keeps a level at zero from
    // becoming -0. GnMax is that of the section in the session, so nStar must be the one held.
    marks.push_back({PointDistance(s.Profile(), peak->second.point),
                            -s.DepthLevels[peak->second.level] + 0.0,
                            "Gn max " + FormatGeneral(std::round(s.GnMax * 1000) / 1000, '.')});
  }
}

// Draws whatever section the session holds; nStar serves the title, the file name and the choice
// of marks. It must therefore be called after the section of nStar has been computed.
int Run::WriteSectionFigure(int32_t nStar) {
  if (!targets_.figuresFolder) return kExitSuccess;
  const TngSession& s = *session_;
  SectionFigureOptions figure;
  figure.window = WholeSection(SectionOfSession(s.Profile(), s.Section()));
  figure.verticalExaggeration = options_.verticalExaggeration;
  figure.title = ProfileFileName() + ", N* = " + FormatInteger(nStar);
  if (options_.verticalExaggeration != 1.0) {
    figure.title += ", vertical exaggeration " + FormatGeneral(options_.verticalExaggeration, '.');
  }
  // The sources found across the sweep, each with its depth range; without any, the
  // summary's picks and this section's own maximum.
  for (std::size_t k = 0; k < report_.sources.size(); ++k) {
    // The sources belong to the whole sweep, so every section's figure carries the same ones,
    // numbered from 1 and each naming its own N*.
    const SourcePick& source = report_.sources[k];
    figure.marks.push_back({source.distance, source.depth,
                            "source " + FormatInteger(static_cast<int64_t>(k) + 1) + " (N* = " +
                                FormatInteger(source.nStar) + "): " + Metres(source.depth) +
                                ", " + SourceKindName(source.kind),
                            source.depthLow, source.depthHigh});
  }
  if (report_.sources.empty()) AddPickMarks(nStar, figure.marks);
  const FigureFile file = FigureFileNamed(SectionFigureName(targets_.figureStem, nStar));
  return WriteFigure(file, [&](std::string& error) {
    return output_.figures->WriteSectionFigure(s.Profile(), s.Section(), figure, file, error);
  });
}

}  // namespace

std::string SectionFigureName(const std::string& stem, int32_t nStar) {
  char number[16];
  // Pads to four digits so that names sort by N* up to 9999: 12 gives 0012, while 12345 keeps its
  // five digits. Sixteen characters hold any 32-bit value with its sign and end mark.
  std::snprintf(number, sizeof number, "%04d", static_cast<int>(nStar));
  return stem + "_section_" + number;
}

// Keeps the log and the report beside the Run, whose own are private, so that ProfileRun can hand
// them to Guarded. All the references given must outlive it.
struct ProfileRun::Held {
  Held(const BatchOptions& options, const ProfileTargets& targets, const BatchOutput& output,
       std::ostream& log, std::ostream& messages, ProfileReport& report)
      : log_(log), report_(report), run(options, targets, output, log, messages, report) {}
  std::ostream& log() { return log_; }
  ProfileReport& report() { return report_; }

 private:
  std::ostream& log_;
  ProfileReport& report_;

 public:
  Run run;
};

ProfileRun::ProfileRun(const BatchOptions& options, const ProfileTargets& targets,
                       const BatchOutput& output, std::ostream& log, std::ostream& messages,
                       ProfileReport& report)
    : held_(std::make_unique<Held>(options, targets, output, log, messages, report)) {}

// Defined here because destroying the unique_ptr needs the complete type Held.
ProfileRun::~ProfileRun() = default;

namespace {

// Runs `step` of the profile; memory or a thread the system refuses ends the profile
// with one line instead of the process, the files being written abandoned as they unwind.
template <typename Step>
int Guarded(ProfileReport& report, std::ostream& log, Step step) {
  // Filled only when a step throws. Exceptions other than the two kinds caught pass on to the
  // caller; a std::filesystem error is a system_error and is caught.
  std::string failure;
  try {
    return step();
  } catch (const std::bad_alloc&) {
    failure = std::string(msg::kOutOfMemory);
  } catch (const std::system_error& error) {
    failure = SystemErrorText(error);
  }
  // The throw skipped Conclude, so the status is set here. Clearing deferred keeps a failed
  // profile from still looking like one that waits to be resumed.
  report.status = kExitFileError;
  report.deferred = false;
  if (report.error.empty()) report.error = failure;
  log << kProgram << failure << '\n' << std::flush;
  return kExitFileError;
}

}  // namespace

int ProfileRun::Start() {
  return Guarded(held_->report(), held_->log(), [&] { return held_->run.Start(); });
}

// Meant for a profile whose Start left report.deferred set: it goes on from the loaded session and
// loads nothing itself.
int ProfileRun::Finish(int32_t threads) {
  return Guarded(held_->report(), held_->log(), [&] { return held_->run.Resume(threads); });
}

int RunProfile(const BatchOptions& options, const ProfileTargets& targets,
               const BatchOutput& output, std::ostream& log, std::ostream& messages,
               ProfileReport& report) {
  // The construction happens inside Guarded too, so running out of memory while the session is
  // allocated also ends in a status. The ProfileRun ends with this call, so a profile deferred
  // here could not be resumed.
  return Guarded(report, log, [&] {
    return ProfileRun(options, targets, output, log, messages, report).Start();
  });
}

}  // namespace quilmar
