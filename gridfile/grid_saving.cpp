// Saving the session's current section as a grid file whose name carries its N*.
#include "gridfile/grid_saving.h"

#include <cstdio>
#include <cstring>

#include "core/message_sink.h"
#include "core/messages.h"
#include "core/path_names.h"
#include "gridfile/surfer_grid.h"

namespace quilmar {

// Saves the section on show under a name built from the grid-name text and N*. SaveCurrentGrid
// refuses without finished results, completes the header, then lets WriteSurferGrid pull the rows
// one at a time through a callback and turns its result into an outcome and a message.
std::string GridFileNameForN(std::string_view gridNameText, int32_t nStar) {
  char number[16];  // "%04d" of any int32 fits
  std::snprintf(number, sizeof number, "%04d", static_cast<int>(nStar));
  // With N* = 25, "line.grd" becomes "line_0025.grd"; a number above 9999 simply takes more
  // digits.
  return RemoveExtension(gridNameText) + "_" + number + ".grd";
}

GridSaveOutcome SaveCurrentGrid(SectionSaveParts parts, std::string_view gridNameText,
                                MessageSink& messages) {
  const ProfileData& profile = parts.profile;
  SectionData& section = parts.section;
  GridSaveOutcome outcome;
  outcome.kind = GridSaveKind::NoResults;
  // RunTngSweep clears this flag on entry, so a refused or stopped sweep leaves nothing to save.
  if (!parts.flags.ResultsReady) return outcome;

  // ReadSurferGrid rejects a file that does not begin with these letters.
  std::memcpy(section.GridHeader.id, "DSBB", sizeof section.GridHeader.id);
  FillSectionHeader(section, profile);
  const SurferGridHeader& header = section.GridHeader;

  outcome.fileName = GridFileNameForN(gridNameText, parts.results.NCurrent);
  // GridRows is [point][level entry]; a file row gathers one level entry of every point.
  const int32_t nx = header.nx;
  // The section is captured by reference, which is enough because the callback is used only during
  // the write below.
  const auto fileRow = [&section, nx](int32_t r, float* row) {
    for (int32_t c = 0; c < nx; ++c) row[c] = section.GridRows[static_cast<std::size_t>(c)][r];
  };
  const GridWriteOutcome written = WriteSurferGrid(outcome.fileName, header, fileRow);
  // The system's reason travels beside the message, whose text names only the file.
  outcome.reason = written.reason;
  switch (written.kind) {
    case GridWriteKind::Written:
      outcome.kind = GridSaveKind::Saved;
      outcome.message = std::string(msg::kGridSavedPrefix) + outcome.fileName +
                        std::string(msg::kGridSavedSuffix);
      break;
    case GridWriteKind::OpenFailed:
      outcome.kind = GridSaveKind::OpenFailed;
      outcome.message = std::string(msg::kGridOpenFailedPrefix) + outcome.fileName;
      break;
    case GridWriteKind::RowWriteFailed:
      outcome.kind = GridSaveKind::WriteFailed;
      outcome.message = std::string(msg::kGridWriteFailedPrefix) + outcome.fileName;
      break;
  }
  messages.ShowMessage(outcome.message);
  return outcome;
}

}  // namespace quilmar
