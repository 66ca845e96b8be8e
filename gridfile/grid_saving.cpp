// Saving the session's current section as a grid file whose name carries its N*.
#include "gridfile/grid_saving.h"

#include <cstdio>
#include <cstring>

#include "core/message_sink.h"
#include "core/path_names.h"
#include "core/tng_session.h"
#include "gridfile/surfer_grid.h"

namespace quilmar {

std::string GridFileNameForN(std::string_view gridNameText, int32_t nStar) {
  char number[16];  // "%04d" of any int32 fits
  std::snprintf(number, sizeof number, "%04d", static_cast<int>(nStar));
  return RemoveExtension(gridNameText) + "_" + number + ".grd";
}

bool SaveCurrentGrid(TngSession& session, std::string_view gridNameText, MessageSink& messages) {
  if (!session.ResultsReady) return false;

  std::memcpy(session.GridHeader.id, "DSBB", sizeof session.GridHeader.id);
  FillSectionHeader(session);
  const SurferGridHeader& header = session.GridHeader;

  const std::string name = GridFileNameForN(gridNameText, session.NCurrent);
  // GridRows is [point][level entry]; a file row gathers one level entry of every point.
  const int32_t nx = header.nx;
  const auto fileRow = [&session, nx](int32_t r, float* row) {
    for (int32_t c = 0; c < nx; ++c) row[c] = session.GridRows[static_cast<std::size_t>(c)][r];
  };
  switch (WriteSurferGrid(name, header, fileRow)) {
    case GridWriteResult::Written:
      messages.ShowMessage("Grid " + name + " saved OK");
      return true;
    case GridWriteResult::OpenFailed:
      messages.ShowMessage("Error by opening %s file: " + name);
      return false;
    case GridWriteResult::RowWriteFailed:
      messages.ShowMessage("Error by writing to file: " + name);
      return false;
  }
  return false;
}

}  // namespace quilmar
