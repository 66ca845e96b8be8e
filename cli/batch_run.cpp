// The batch tool's run, on the same computation and drawing code as the window.
#include "cli/batch_run.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "cli/batch_host.h"
#include "cli/profile_report.h"
#include "cli/sweep_summary.h"
#include "cli/sweep_table.h"
#include "core/messages.h"
#include "core/number_text.h"
#include "core/path_names.h"
#include "core/profile_reader.h"
#include "core/profile_resampling.h"
#include "core/profile_spacing.h"
#include "core/replacing_file.h"
#include "core/tng_session.h"
#include "display/grid_image.h"
#include "engine/tng_field.h"
#include "engine/tng_sweep.h"
#include "gridfile/grid_saving.h"

namespace quilmar {

namespace {

constexpr char kProgram[] = "quilmar-tng-batch: ";
// Standard input is read from and named by "-", and has no name to build a grid name on.
constexpr char kStandardInputPath[] = "-";
constexpr char kStandardInputGridName[] = "stdin.grd";

bool ReadsStandardInput(const BatchOptions& options) {
  return options.profilePath == kStandardInputPath;
}

// Writes the whole text to `path` so that an existing file is replaced only by a
// complete one (a link keeps pointing at the new table, a device is written in place).
bool WriteTextFile(const std::string& path, const std::string& text, std::string& error) {
  errno = 0;
  ReplacingFile file;
  const bool written = file.Open(path) &&
                       std::fwrite(text.data(), 1, text.size(), file.Stream()) == text.size() &&
                       file.Commit();
  // Open and Commit keep their own reason; a failed fwrite leaves it in errno.
  const int reason = file.Error() != 0 ? file.Error() : errno;
  if (!written) error = path + ": " + (reason != 0 ? std::strerror(reason) : "cannot be written");
  return written;
}

std::string ColumnLetter(int32_t index) { return std::string(1, static_cast<char>('A' + index)); }

// The N* whose sections are saved: NCurrent, then --save in order, then with --all-grids
// every swept N*; each once.
std::vector<int32_t> SectionsToSave(const TngSession& session, const BatchOptions& options) {
  std::vector<int32_t> order;
  std::set<int32_t> seen;
  auto add = [&](int32_t n) {
    if (seen.insert(n).second) order.push_back(n);
  };
  add(session.NCurrent);
  for (const int32_t n : options.saveN) add(n);
  if (options.allGrids) {
    for (std::size_t s = 1; s < session.SweptN.size(); ++s) {
      add(static_cast<int32_t>(session.SweptN[s]));
    }
  }
  return order;
}

class Run {
 public:
  Run(const BatchOptions& options, const BatchOutput& output)
      : options_(options),
        output_(output),
        session_(std::make_unique<TngSession>()),
        progress_(output.err),
        host_(*session_, output.err,
              output.errIsTerminal && !options.quiet ? &progress_ : nullptr,
              options.pngFolder.has_value(), output.text) {
    SetSessionStartValues(*session_, kPanelWidth, kPanelHeight);
    session_->ComputeThreads = options.threads;
  }

  int Execute() {
    if (const int status = Load(); status != kExitSuccess) return status;
    const std::string gridName = options_.gridName.value_or(
        ReadsStandardInput(options_) ? std::string(kStandardInputGridName)
                                     : ReplaceExtension(options_.profilePath, ".grd"));
    if (gridName.empty()) {
      host_.ShowMessage(msg::kGridNameRequired);
      return kExitRefused;
    }
    if (const int status = Sweep(); status != kExitSuccess) return status;
    if (const int status = CheckSaveRange(); status != kExitSuccess) return status;
    if (const int status = WriteTable(); status != kExitSuccess) return status;
    if (const int status = WriteChartPictures(); status != kExitSuccess) return status;
    if (const int status = SaveSections(gridName); status != kExitSuccess) return status;
    output_.err << kProgram << FormatInteger(static_cast<int64_t>(session_->SweptN.size()) - 1)
                << " N* on " << session_->PointCount << " points and "
                << session_->DepthLevelCount << " depth levels in "
                << FormatGeneral(std::round(sweepSeconds_ * 1000) / 1000, '.') << " s\n";
    output_.err << "summary: " << ReaderReportText(ProfileName(), loadReport_.reader);
    if (loadReport_.resampling) {
      output_.err << "summary: profile " << ResamplingText(*loadReport_.resampling) << '\n';
    }
    output_.err << SweepSummaryText(*session_, host_.Peaks()) << std::flush;
    return kExitSuccess;
  }

 private:
  int Load() {
    ProfileReadRequest request{options_.profilePath, options_.xColumn, options_.cbaColumn, '.'};
    request.delimiter = options_.delimiter;
    request.standardInput = ReadsStandardInput(options_);
    const ProfileLoadOutcome loaded = ReadProfile(*session_, request, host_, &loadReport_.reader);
    switch (loaded.kind) {
      case ProfileLoadKind::Loaded:
        return MeasureAndResample();
      case ProfileLoadKind::OpenFailed:
        output_.err << kProgram << "cannot open the profile " << options_.profilePath << ": "
                    << loaded.reason.text << '\n';
        return kExitFileError;
      case ProfileLoadKind::NoDataLine:
        output_.err << kProgram << ReaderReportText(ProfileName(), loadReport_.reader)
                    << kProgram << "no data line in " << ProfileName()
                    << " (distance in column " << ColumnLetter(options_.xColumn)
                    << ", CBA in column " << ColumnLetter(options_.cbaColumn) << ")\n";
        return kExitFileError;
      case ProfileLoadKind::TooManyPoints:
      case ProfileLoadKind::OutOfMemory:
      case ProfileLoadKind::OutOfOrder:
      case ProfileLoadKind::LineTooLong:
        return kExitFileError;  // the reader has shown its message
    }
    return kExitFileError;
  }

  // The spacing of the points as read, and the even profile when one is asked for.
  int MeasureAndResample() {
    loadReport_.spacing = MeasureSpacing(*session_);
    if (!options_.resample) {
      loadReport_.spacingWarning = loadReport_.spacing.Uneven();
      if (loadReport_.spacingWarning) output_.err << SpacingWarningText(loadReport_.spacing);
      return kExitSuccess;
    }
    const double step = options_.resample->medianSpacing ? loadReport_.spacing.medianGap
                                                          : options_.resample->step;
    ResampleSummary summary;
    switch (ResampleLoadedProfile(*session_, step, host_, &summary)) {
      case ResampleOutcome::Resampled:
        loadReport_.resampling = summary;
        return kExitSuccess;
      case ResampleOutcome::OutOfMemory:
        return kExitFileError;
      case ResampleOutcome::StepNotPositive:
      case ResampleOutcome::TooFewDistances:
      case ResampleOutcome::TooManyPoints:
        return kExitRefused;
    }
    return kExitRefused;
  }

  std::string ProfileName() const {
    return ReadsStandardInput(options_) ? std::string("standard input") : options_.profilePath;
  }

  int Sweep() {
    const ProfileDefaults defaults = DefaultsForProfile(*session_, '.');
    const SweepFieldTexts fields{options_.startDepth.value_or("0"),
                                 options_.endDepth.value_or(defaults.endDepthText),
                                 options_.firstN.value_or("1"),
                                 options_.lastN.value_or(defaults.lastNText),
                                 options_.step.value_or(defaults.stepText)};
    const auto start = std::chrono::steady_clock::now();
    const SweepOutcome swept = RunTngSweep(*session_, fields, '.', host_);
    sweepSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    progress_.Finish();
    if (swept.kind == SweepKind::Completed) return kExitSuccess;
    if (swept.kind == SweepKind::OutOfMemory) return kExitFileError;  // its message is shown
    if (swept.message.empty()) output_.err << kProgram << "the sweep did not complete\n";
    return kExitRefused;
  }

  int CheckSaveRange() {
    for (const int32_t n : options_.saveN) {
      if (n < session_->NFirst || n > session_->NLast) {
        output_.err << kProgram << "--save " << n << ": N* must lie within the swept range "
                    << session_->NFirst << " to " << session_->NLast << '\n';
        return kExitRefused;
      }
    }
    return kExitSuccess;
  }

  int WriteTable() {
    const std::string table = SweepTableCsv(*session_);
    if (!options_.csvPath) {
      output_.out << table << std::flush;
      if (output_.out) return kExitSuccess;
      output_.err << kProgram << "cannot write the table to standard output\n";
      return kExitFileError;
    }
    std::string error;
    if (!WriteTextFile(*options_.csvPath, table, error)) {
      output_.err << kProgram << "cannot write the table: " << error << '\n';
      return kExitFileError;
    }
    return kExitSuccess;
  }

  int WritePicture(const Canvas& canvas, const std::string& name) {
    const std::string path = (std::filesystem::path(*options_.pngFolder) / name).string();
    std::string error;
    if (!output_.writePicture || !output_.writePicture(canvas, path, options_.pngScale, error)) {
      output_.err << kProgram << "cannot write the picture " << path
                  << (error.empty() ? "" : ": " + error) << '\n';
      return kExitFileError;
    }
    return kExitSuccess;
  }

  int WriteChartPictures() {
    if (!options_.pngFolder) return kExitSuccess;
    std::error_code ec;
    std::filesystem::create_directories(*options_.pngFolder, ec);
    if (ec) {
      output_.err << kProgram << "cannot create the folder " << *options_.pngFolder << ": "
                  << ec.message() << '\n';
      return kExitFileError;
    }
    for (const auto& [canvas, name] : {std::pair{host_.ProfileChart(), "profile.png"},
                                       std::pair{host_.GnMaxChart(), "gn_max.png"},
                                       std::pair{host_.DepthChart(), "depth.png"}}) {
      if (const int status = WritePicture(*canvas, name); status != kExitSuccess) return status;
    }
    return kExitSuccess;
  }

  int SaveSections(const std::string& gridName) {
    TngSession& session = *session_;
    int32_t held = session.NCurrent;  // the sweep leaves the section of NCurrent
    for (const int32_t n : SectionsToSave(session, options_)) {
      if (n != held) {
        ComputeTngField(session, n);
        held = n;
      }
      session.NCurrent = n;
      host_.Peaks().try_emplace(n, LocateSectionPeak(session));
      const GridSaveOutcome saved = SaveCurrentGrid(session, gridName, host_);
      if (saved.kind != GridSaveKind::Saved) {
        if (saved.reason.Known()) {
          output_.err << kProgram << saved.fileName << ": " << saved.reason.text << '\n';
        }
        return kExitFileError;
      }
      if (options_.pngFolder) {
        Canvas panel(kPanelWidth, kPanelHeight, output_.text);
        BlankPanel(panel, session.ImageWidth, session.ImageHeight);
        RenderGridImage(session);
        PaintGridImage(session, panel);
        if (const int status = WritePicture(panel, SectionPictureName(n)); status != kExitSuccess) {
          return status;
        }
      }
    }
    return kExitSuccess;
  }

  const BatchOptions& options_;
  const BatchOutput& output_;
  std::unique_ptr<TngSession> session_;  // large: kept off the stack
  ProgressBar progress_;
  BatchSweepHost host_;
  double sweepSeconds_ = 0;
  ProfileLoadReport loadReport_;
};

}  // namespace

std::string SectionPictureName(int32_t nStar) {
  char name[32];
  std::snprintf(name, sizeof name, "section_%04d.png", static_cast<int>(nStar));
  return name;
}

int RunBatch(const BatchOptions& options, const BatchOutput& output) {
  Run run(options, output);
  return run.Execute();
}

}  // namespace quilmar
