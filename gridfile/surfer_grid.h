// Writing and reading Surfer 6 binary grid files.
//
// Layout: the 56-byte header, then ny rows of nx little-endian floats, row 0 first,
// x running fastest; nothing follows. Total size 56 + 4 * nx * ny bytes. In this program
// row 0 is the deepest level; blank nodes hold 1.70141e38 (float bits 0x7EFFFFEE).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/outcome.h"
#include "core/surfer_grid_header.h"

namespace quilmar {

enum class GridWriteKind { Written, OpenFailed, RowWriteFailed };
// No message (the caller reports); the reason says why a write failed.
using GridWriteOutcome = Outcome<GridWriteKind>;

// Fills `row` (header.nx floats) with file row r.
using GridRowSource = std::function<void(int32_t r, float* row)>;

// Writes the header and ny rows, replacing any file at the path without asking. One row
// buffer of nx floats, reused. Shows nothing; the caller reports. The file appears only
// complete: after a failed write the path holds what it held before.
GridWriteOutcome WriteSurferGrid(const std::string& path, const SurferGridHeader& header,
                                 const GridRowSource& rows);

struct SurferGrid {
  SurferGridHeader header{};
  std::vector<float> values;  // ny rows of nx values, file order
};

// Reads a whole grid file. On a defect returns false with `error` naming the file and
// the defect (not "DSBB", shorter than its header, nx or ny below 1, wrong size).
bool ReadSurferGrid(const std::string& path, SurferGrid& grid, std::string& error);

}  // namespace quilmar
