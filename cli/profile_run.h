// One profile's run in the batch tool: load, sweep, table, grids, netCDF, pictures and
// figures, summary; everything it found and wrote goes into its report.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>

#include "cli/batch_options.h"
#include "cli/batch_run.h"
#include "report/run_report.h"

namespace quilmar {

class RunFiles;

// Where one profile's outputs go.
struct ProfileTargets {
  std::string profilePath;
  // Set: the profile's bytes, already in memory (cut from stations), read as the file
  // `profilePath` would be; nothing is opened.
  const std::string* profileText = nullptr;
  std::string gridName;                   // the grids' name text (NAME_NNNN.grd)
  std::optional<std::string> tablePath;   // unset: the table goes to `tableOut`
  std::ostream* tableOut = nullptr;       // null with no table path: no table
  std::optional<std::string> netcdfPath;
  std::optional<std::string> pngFolder;
  std::optional<std::string> figuresFolder;
  std::string figureStem;                 // NAME of NAME_section_NNNN.png
  int32_t threads = 0;                    // 0: every core
  bool progressBar = false;
  // Above 0: a profile with more points than this, as read and resampled, stops before
  // the sweep with its report marked deferred, to be finished later on more threads.
  int32_t deferAbovePoints = 0;
  // Held while drawing, when several profiles run at once (the drawing part is not
  // shared between threads).
  std::mutex* drawingLock = nullptr;
  // Where the run's files are claimed, so that none lands on another or on an input; null
  // claims nothing. `owner` is this profile's number in the run.
  RunFiles* files = nullptr;
  int owner = 0;
};

// Runs the profile and fills `report`; returns its exit status. What the run says goes
// to `log` as the options' verbosity allows; the sweep's and the savers' own messages go
// to `messages` (the same stream, or a buffer that the caller shows when the run fails).
int RunProfile(const BatchOptions& options, const ProfileTargets& targets,
               const BatchOutput& output, std::ostream& log, std::ostream& messages,
               ProfileReport& report);

// The same run in two steps: it may stop after its load (see deferAbovePoints) and be
// finished later without reading the profile again. What it is given by reference must
// outlive it.
class ProfileRun {
 public:
  ProfileRun(const BatchOptions& options, const ProfileTargets& targets,
             const BatchOutput& output, std::ostream& log, std::ostream& messages,
             ProfileReport& report);
  ~ProfileRun();
  ProfileRun(const ProfileRun&) = delete;
  ProfileRun& operator=(const ProfileRun&) = delete;

  // Runs the profile, or only its load when it is one to defer; returns its exit status.
  int Start();
  // Runs a deferred profile from its load to the end on `threads` threads.
  int Finish(int32_t threads);

 private:
  struct Held;
  std::unique_ptr<Held> held_;
};

// "NAME_section_0012", "NAME_gn_max", ...: the figures' names without extension.
std::string SectionFigureName(const std::string& stem, int32_t nStar);

}  // namespace quilmar
