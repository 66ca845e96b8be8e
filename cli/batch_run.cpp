// The batch tool's run: one profile as the window would run it, or a survey of many,
// several at once.
#include "cli/batch_run.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/out_folder_lock.h"
#include "cli/output_checks.h"
#include "cli/profile_run.h"
#include "cli/run_files.h"
#include "cli/station_run.h"
#include "report/report_json.h"
#include "report/survey_table.h"
#include "cli/text_file.h"
#include "core/messages.h"
#include "core/path_names.h"
#include "engine/thread_team.h"

namespace quilmar {

namespace {

constexpr const char* kProgram = kBatchProgramPrefix;
constexpr char kStandardInputGridName[] = "stdin.grd";
// A profile of more points than this gets every thread to itself; smaller ones run side
// by side on one thread each.
constexpr int32_t kLargeProfilePoints = 2000;
// At most this many large profiles wait holding what they read (a whole session each,
// about 0.7 MB); any more are read again when their turn comes, so that a survey of
// hundreds of large profiles does not hold them all.
constexpr int kLargeProfilesHeld = 8;

// Makes the folder of --out-dir when there is one and locks it for the run; kExitSuccess
// or the status of the failure.
int MakeOutFolder(const BatchOptions& options, const BatchOutput& output, OutFolderLock& lock) {
  if (!options.outFolder) return kExitSuccess;
  std::string error;
  if (lock.Take(*options.outFolder, error)) return kExitSuccess;
  output.err << kProgram << error << '\n';
  return kExitFileError;
}

std::string FileStem(const std::string& path) {
  return std::filesystem::path(path).stem().string();
}

// The path, less its extension, on which a profile's table, grids and netCDF file are named:
// beside the profile, or in the folder of --out.
std::string OutputBase(const BatchOptions& options, const std::string& profile) {
  return options.outFolder ? (std::filesystem::path(*options.outFolder) / FileStem(profile)).string()
                           : RemoveExtension(profile);
}

// The profiles named in a list file: one a line, blank lines and '#' lines skipped,
// relative paths from the list's folder.
bool ReadProfileList(const std::string& listPath, std::vector<std::string>& profiles,
                     std::string& error) {
  std::ifstream in(listPath);
  if (!in) {
    error = "cannot open the list " + listPath + ": " + std::strerror(errno);
    return false;
  }
  const std::filesystem::path folder = std::filesystem::path(listPath).parent_path();
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
      line.pop_back();
    }
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    const std::filesystem::path entry(line.substr(start));
    profiles.push_back(entry.is_absolute() || folder.empty() ? entry.string()
                                                             : (folder / entry).string());
  }
  if (in.bad()) {
    error = "cannot read the list " + listPath + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

int Threads(const BatchOptions& options) { return ThreadsOrEveryCore(options.threads); }

// Writes the JSON document when one is asked for; a failure turns `status` into 1.
void WriteJson(const std::vector<ProfileReport>& reports, int& status, bool survey,
               const BatchOptions& options, const BatchOutput& output) {
  if (!options.jsonPath) return;
  const std::string json = RunReportJson(reports, status, survey);
  if (*options.jsonPath == "-") {
    output.out << json << std::flush;
    if (!output.out) {
      output.err << kProgram << "cannot write the JSON document to standard output\n";
      status = kExitFileError;
    }
    return;
  }
  std::string error;
  if (!WriteTextFile(*options.jsonPath, json, error)) {
    output.err << kProgram << "cannot write the JSON document: " << error << '\n';
    status = kExitFileError;
  }
}

// The JSON document's path, unless it goes to standard output.
std::optional<std::string> JsonFile(const BatchOptions& options) {
  if (options.jsonPath == "-") return std::nullopt;
  return options.jsonPath;
}

// Claims one of the run's outputs known before it starts; kExitSuccess, or the status of
// the refusal once said: a special file (1) or a file of the run met (2).
int ClaimOutput(RunFiles& files, const std::string& path, const std::string& what, int owner,
                const BatchOutput& output) {
  if (IsSpecialFile(path)) {
    output.err << kProgram << "cannot write " << what << ": " << msg::kNotARegularFile << '\n';
    return kExitFileError;
  }
  const std::optional<std::string> met = files.ClaimOutput(path, what, owner);
  if (!met) return kExitSuccess;
  output.err << kProgram << *met << ": refused, nothing was written\n";
  return kExitRefused;
}

// Every profile and the list as inputs that no output may replace.
void AddInputs(const BatchOptions& options, const std::vector<std::string>& profiles,
               RunFiles& files) {
  for (const std::string& profile : profiles) {
    if (profile != kStandardInputPath) files.AddInput(profile, "the profile " + profile);
  }
  if (options.listPath) files.AddInput(*options.listPath, "the list " + *options.listPath);
}

// `text`, when given, is the profile's bytes; `kept`, when given, receives the report.
int RunSingle(const BatchOptions& options, const BatchOutput& output, const std::string& profile,
              const std::string* text, std::vector<ProfileReport>* kept, RunFiles& files) {
  ProfileTargets targets;
  targets.profilePath = profile;
  targets.profileText = text;
  const std::string base = OutputBase(options, profile);
  // Standard input has no name to build a grid name on.
  targets.gridName = options.gridName.value_or(profile == kStandardInputPath ? std::string(kStandardInputGridName)
                                                                              : base + ".grd");
  targets.tablePath = options.csvPath;
  targets.tableOut = options.jsonPath == "-" ? nullptr : &output.out;
  if (options.netcdf) {
    targets.netcdfPath = options.netcdfPath.value_or(RemoveExtension(targets.gridName) + ".nc");
  }
  targets.pngFolder = options.pngFolder;
  targets.figuresFolder = options.figuresFolder;
  targets.figureStem = FileStem(profile);
  targets.threads = options.threads;
  targets.progressBar = output.errIsTerminal && options.verbosity != Verbosity::Quiet;
  targets.files = &files;
  for (const auto& [path, what] : {std::pair{targets.tablePath, "the table "},
                                   std::pair{targets.netcdfPath, "the netCDF file "},
                                   std::pair{JsonFile(options), "the JSON document "}}) {
    if (!path) continue;
    if (const int status = ClaimOutput(files, *path, what + *path, -1, output); status != kExitSuccess) {
      return status;
    }
  }

  OutFolderLock folderLock;  // held to the end of the run
  if (const int status = MakeOutFolder(options, output, folderLock); status != kExitSuccess) {
    return status;
  }
  std::vector<ProfileReport> reports(1);
  int status = kExitSuccess;
  if (options.verbosity == Verbosity::Quiet) {
    // Errors only: the sweep's and savers' messages are shown when they explain a failure.
    std::ostringstream messages;
    status = RunProfile(options, targets, output, output.err, messages, reports[0]);
    if (status != kExitSuccess) output.err << messages.str() << std::flush;
  } else {
    status = RunProfile(options, targets, output, output.err, output.err, reports[0]);
  }
  WriteJson(reports, status, false, options, output);
  if (kept) *kept = std::move(reports);
  return status;
}

// The text with every line prefixed, so that interleaved profiles stay readable.
std::string Prefixed(const std::string& prefix, const std::string& text) {
  std::string result;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) result += prefix + line + '\n';
  return result;
}

// `texts`, when given, holds each profile's bytes; `kept`, when given, receives the reports.
int RunSurvey(const BatchOptions& options, const BatchOutput& output,
              const std::vector<std::string>& profiles, const std::vector<std::string>* texts,
              std::vector<ProfileReport>* kept, RunFiles& files) {
  if (options.gridName) {
    output.err << kProgram << "--grid-name names one profile's grids; in a survey each "
                              "profile's grids are named after it (see --out-dir)\n";
    return kExitRefused;
  }
  if (std::find(profiles.begin(), profiles.end(), kStandardInputPath) != profiles.end()) {
    output.err << kProgram << "standard input ('-') can be read as the only profile, not in a survey\n";
    return kExitRefused;
  }
  if (options.netcdfPath) {
    output.err << kProgram << "--netcdf FILE names one profile's file; in a survey give "
                              "--netcdf auto (each profile's file is named after it)\n";
    return kExitRefused;
  }
  // Two profiles of the same name would write over each other's files: their tables and
  // grids share a base path, their figures and pictures a name.
  std::map<std::string, std::string> claimed;
  for (const std::string& profile : profiles) {
    const std::string base = OutputBase(options, profile);
    std::vector<std::string> names{"base " + base};
    if (options.figuresFolder || options.pngFolder) names.push_back("name " + FileStem(profile));
    for (const std::string& name : names) {
      const auto [at, inserted] = claimed.emplace(name, profile);
      if (inserted) continue;
      output.err << kProgram << "the profiles " << at->second << " and " << profile
                 << " would write files of the same name\n";
      return kExitRefused;
    }
  }
  for (const auto& [path, what] : {std::pair{options.csvPath, "the survey table "},
                                   std::pair{JsonFile(options), "the JSON document "}}) {
    if (!path) continue;
    if (const int status = ClaimOutput(files, *path, what + *path, -1, output); status != kExitSuccess) {
      return status;
    }
  }
  const std::size_t count = profiles.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string base = OutputBase(options, profiles[i]);
    std::vector<std::string> planned{base + ".csv"};
    if (options.netcdf) planned.push_back(base + ".nc");
    for (const std::string& path : planned) {
      const std::string what = "the " + std::string(path.back() == 'v' ? "table " : "netCDF file ") +
                               path + " of " + profiles[i];
      const int status = ClaimOutput(files, path, what, static_cast<int>(i), output);
      if (status == kExitRefused && !options.outFolder) {
        output.err << kProgram << "a survey names each profile's files after it, beside it: "
                                  "give --out-dir to write them into another folder\n";
      }
      if (status != kExitSuccess) return status;
    }
  }
  OutFolderLock folderLock;  // held to the end of the run
  if (const int status = MakeOutFolder(options, output, folderLock); status != kExitSuccess) {
    return status;
  }

  std::vector<ProfileTargets> targets(count);
  for (std::size_t i = 0; i < count; ++i) {
    ProfileTargets& t = targets[i];
    t.files = &files;
    t.owner = static_cast<int>(i);
    t.profilePath = profiles[i];
    if (texts) t.profileText = &(*texts)[i];
    const std::string base = OutputBase(options, profiles[i]);
    t.gridName = base + ".grd";
    t.tablePath = base + ".csv";
    if (options.netcdf) t.netcdfPath = base + ".nc";
    if (options.pngFolder) {
      t.pngFolder = (std::filesystem::path(*options.pngFolder) / FileStem(profiles[i])).string();
    }
    t.figuresFolder = options.figuresFolder;
    t.figureStem = FileStem(profiles[i]);
  }

  // Every profile runs side by side with the others on one thread each. One larger than
  // kLargeProfilePoints (counted as read and resampled, so not known before it is read)
  // stops before its sweep, held as read (or, past kLargeProfilesHeld, dropped to be read
  // again), and runs afterwards, one at a time, on every thread.
  const int threads = Threads(options);
  const int32_t deferAbove = threads > 1 ? kLargeProfilePoints : 0;
  const bool quiet = options.verbosity == Verbosity::Quiet;
  std::vector<ProfileReport> reports(count);
  std::vector<std::ostringstream> logs(count);
  std::vector<std::ostringstream> messages(count);  // shown only on failure when quiet
  std::vector<std::unique_ptr<ProfileRun>> held(count);
  std::atomic<int> heldCount{0};
  std::mutex outputLock;   // standard error, one profile's block at a time
  std::mutex drawingLock;  // the drawing part is not shared between threads
  auto show = [&](std::size_t i, int status) {
    std::string said = logs[i].str();
    if (quiet && status != kExitSuccess) said += messages[i].str();
    if (said.empty()) return;
    const std::lock_guard<std::mutex> lock(outputLock);
    output.err << Prefixed(profiles[i] + ": ", said) << std::flush;
  };
  auto runOneUnguarded = [&](std::size_t i) {
    ProfileTargets& t = targets[i];
    t.threads = 1;
    t.deferAbovePoints = deferAbove;
    t.drawingLock = &drawingLock;
    auto run = std::make_unique<ProfileRun>(options, t, output, logs[i],
                                            quiet ? messages[i] : logs[i], reports[i]);
    const int status = run->Start();
    if (reports[i].deferred) {
      // Says everything when it has run.
      if (heldCount++ < kLargeProfilesHeld) held[i] = std::move(run);
      return;
    }
    show(i, status);
  };
  auto runOne = [&](std::size_t i) {
    try {
      runOneUnguarded(i);
    } catch (const std::bad_alloc&) {
      // No memory to make the profile's run: it fails, and the others go on. Saying so
      // needs memory too; the report holds it when that fails.
      reports[i].status = kExitFileError;
      reports[i].deferred = false;
      reports[i].error = std::string(msg::kOutOfMemory);
      try {
        logs[i] << kProgram << msg::kOutOfMemory << '\n';
        show(i, kExitFileError);
      } catch (const std::bad_alloc&) {
      }
    }
  };
  // A large profile not held starts again from its file, with nothing said yet.
  auto rerun = [&](std::size_t i) {
    logs[i].str({});
    messages[i].str({});
    reports[i] = ProfileReport{};
    targets[i].threads = threads;
    targets[i].deferAbovePoints = 0;
    return RunProfile(options, targets[i], output, logs[i], quiet ? messages[i] : logs[i],
                      reports[i]);
  };
  // On the process's one team: each profile's own sweep runs on its one thread.
  RunOnThreadTeam(static_cast<int32_t>(count), threads,
                  [&](int32_t item, int32_t) { runOne(static_cast<std::size_t>(item)); });
  for (std::size_t i = 0; i < count; ++i) {
    if (!reports[i].deferred) continue;
    show(i, held[i] ? held[i]->Finish(threads) : rerun(i));
    held[i].reset();
  }

  int status = kExitSuccess;
  std::size_t failed = 0;
  for (const ProfileReport& r : reports) failed += r.status != kExitSuccess;
  if (failed > 0) status = kExitFileError;

  const std::string table = SurveyTableCsv(reports);
  if (options.csvPath) {
    std::string error;
    if (!WriteTextFile(*options.csvPath, table, error)) {
      output.err << kProgram << "cannot write the survey table: " << error << '\n';
      status = kExitFileError;
    }
  } else if (options.jsonPath != "-") {
    output.out << table << std::flush;
    if (!output.out) {
      output.err << kProgram << "cannot write the survey table to standard output\n";
      status = kExitFileError;
    }
  }
  if (options.verbosity != Verbosity::Quiet || failed > 0) {
    output.err << kProgram << "survey of " << count << " profiles: " << count - failed
               << " done, " << failed << " failed\n"
               << std::flush;
  }
  WriteJson(reports, status, true, options, output);
  if (kept) *kept = std::move(reports);
  return status;
}

}  // namespace

std::string SystemErrorText(const std::system_error& error) {
  if (error.code() == std::errc::resource_unavailable_try_again) {
    return std::string(msg::kCannotStartThread) + ": " + error.code().message();
  }
  return error.what();
}

std::string SectionPictureName(int32_t nStar) {
  char name[32];
  std::snprintf(name, sizeof name, "section_%04d.png", static_cast<int>(nStar));
  return name;
}

int RunBatch(const BatchOptions& options, const BatchOutput& output) {
  if (options.stations.path) return RunStationLines(options, output);
  std::vector<std::string> profiles = options.profiles;
  if (options.listPath) {
    std::string error;
    if (!ReadProfileList(*options.listPath, profiles, error)) {
      output.err << kProgram << error << '\n';
      return kExitFileError;
    }
    if (profiles.empty()) {
      output.err << kProgram << "the list " << *options.listPath << " names no profile\n";
      return kExitFileError;
    }
  }
  RunFiles files;
  AddInputs(options, profiles, files);
  if (profiles.size() == 1 && !options.listPath) {
    return RunSingle(options, output, profiles.front(), nullptr, nullptr, files);
  }
  return RunSurvey(options, output, profiles, nullptr, nullptr, files);
}

// The profiles are in memory, not files: only the run's outputs are claimed.
int RunProfileTexts(const BatchOptions& options, const BatchOutput& output,
                    const std::vector<std::string>& names, const std::vector<std::string>& texts,
                    bool survey, std::vector<ProfileReport>& reports) {
  RunFiles files;
  if (!survey && names.size() == 1) {
    return RunSingle(options, output, names.front(), &texts.front(), &reports, files);
  }
  return RunSurvey(options, output, names, &texts, &reports, files);
}

}  // namespace quilmar
