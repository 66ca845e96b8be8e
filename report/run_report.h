// What one profile's run found and did: the record behind the JSON document and the
// survey table's line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/profile_resampling.h"
#include "report/profile_report.h"
#include "report/sweep_picks.h"
#include "picks/source_picks.h"

namespace quilmar {

// The exit status of a run, and of each profile's in its report.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFileError = 1;  // a file could not be read or written, or memory ran out
inline constexpr int kExitRefused = 2;    // a bad option or a refused parameter

// The exit status of a resampling that did not resample: memory is a file error, the
// rest refuse the profile; kExitSuccess for one that did.
inline int ExitStatusOf(ResampleOutcome outcome) {
  switch (outcome) {
    case ResampleOutcome::Resampled: return kExitSuccess;
    case ResampleOutcome::OutOfMemory: return kExitFileError;
    case ResampleOutcome::StepNotPositive:
    case ResampleOutcome::TooFewDistances:
    case ResampleOutcome::TooManyPoints: break;
  }
  return kExitRefused;
}

struct SweepParameters {
  double h1 = 0;  // metres, as entered
  double h2 = 0;
  int32_t n1 = 0;
  int32_t n2 = 0;  // after lowering to the point count
  int32_t step = 0;
  int32_t levels = 0;
  double levelSpacing = 0;  // metres
  int32_t threads = 0;      // threads the sections were computed on
  std::optional<ResampleSummary> resampling;
};

struct TableRow {
  int32_t nStar = 0;
  std::optional<double> gnMax;  // none for a section without any value
  std::optional<double> depth;  // metres, positive down
  std::optional<double> x;      // metres along the profile
};

struct ProfileReport {
  std::string file;
  int status = 0;  // the exit status this profile alone would give
  std::string error;  // the first error said, when status is not 0
  bool loaded = false;
  bool deferred = false;  // stopped before the sweep: too large to run beside others
  int32_t points = 0;
  double xMin = 0;
  double xMax = 0;
  double meanSpacing = 0;  // (XMax - XMin) / (M - 1) as read: the spacing the series assumes
  ProfileLoadReport load;  // the reader's counts, the spacing as read, the resampling
  bool swept = false;
  SweepParameters parameters;
  int32_t shownN = 0;
  std::vector<TableRow> table;
  SweepPicks picks;
  std::vector<SourcePick> sources;  // strongest first
  int32_t noiseFromTerm = 0;  // the profile's terms are noise from this one on (0: none seen)
  bool readingsWithinNoise = false;  // none listed, though the sections named readings
  std::vector<std::string> warnings;
  std::vector<std::string> messages;  // every message of the sweep and the savers
  std::vector<std::string> filesWritten;
  double sweepSeconds = 0;
};

}  // namespace quilmar
