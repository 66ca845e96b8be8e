// What a run says about the profile it read: the reader's counts, the spacing of the
// points and, when asked for, their resampling.
//
// The figures are kept in one record so that every output of a run (the lines on standard
// error, a machine-readable summary) tells the same.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/profile_reader.h"
#include "core/profile_resampling.h"
#include "core/profile_spacing.h"

namespace quilmar {

struct ProfileLoadReport {
  ProfileReadReport reader;
  ProfileSpacing spacing;  // of the points as read, before any resampling
  // The spacing is uneven (ProfileSpacing::Uneven) and the run did not resample it.
  bool spacingWarning = false;
  std::optional<ResampleSummary> resampling;
};

// "read 570 points from 573 lines of FILE; skipped 3 lines: 1 comment, 2 blank" and, when
// it applies, "; 2 pairs of points at one distance" and "; the distances fell: the
// profile was turned round". One line, ending in '\n'.
std::string ReaderReportText(const std::string& path, const ProfileReadReport& report);

// "no data line in FILE (distance in column A, CBA in column B)": the columns, counted
// from 0, that no line of the file held numbers in. No line end.
std::string NoDataLineText(const std::string& path, int32_t xColumn, int32_t cbaColumn);

// The warning on an unevenly spaced profile, with its figures and the remedy. One line.
std::string SpacingWarningText(const ProfileSpacing& spacing);

// "resampled at 83 m: 138 points before, 327 after". No line end.
std::string ResamplingText(const ResampleSummary& resampling);

// A figure for the reader: at most six significant digits.
std::string Figure(double value);

}  // namespace quilmar
