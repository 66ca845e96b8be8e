// Test helper: a small Gn section placed straight into a session, as a sweep leaves it.
#pragma once

#include <cstring>
#include <memory>

#include "session/tng_session.h"

namespace quilmar::testing_support {

struct SectionShape {
  int nx;  // profile points
  int ny;  // depth levels
  double xlo, xhi;  // metres
  double ylo, yhi;  // metres, ylo the deepest
};

// Node (c, r), c from the west and r levels above the deepest, holds value(c, r). The
// image panel is 300 x 200.
template <class ValueOf>
void MakeSection(TngSession& session, const SectionShape& shape, ValueOf value) {
  SetSessionStartValues(session, 300, 200);
  session.PointCount = shape.nx;
  session.DepthLevelCount = shape.ny;
  session.GridRows.clear();
  for (int c = 0; c < shape.nx + 2; ++c) {
    auto row = std::make_unique<float[]>(static_cast<std::size_t>(shape.ny) + 2);
    for (int r = 0; c < shape.nx && r < shape.ny; ++r) row[r] = static_cast<float>(value(c, r));
    session.GridRows.push_back(std::move(row));
  }
  session.GridRowCount = shape.nx;
  session.GridBuffersAllocated = true;
  SurferGridHeader& h = session.GridHeader;
  std::memcpy(h.id, "DSBB", 4);
  h.nx = static_cast<int16_t>(shape.nx);
  h.ny = static_cast<int16_t>(shape.ny);
  h.xlo = shape.xlo;
  h.xhi = shape.xhi;
  h.ylo = shape.ylo;
  h.yhi = shape.yhi;
  h.zlo = 0;
  h.zhi = 0;
}

}  // namespace quilmar::testing_support
