// The session's start values and its four buffer operations.
#include "core/tng_session.h"

#include <array>
#include <new>

#include "core/message_sink.h"
#include "core/messages.h"
#include "engine/tng_engine_cache.h"

namespace quilmar {

TngSession::TngSession() = default;
TngSession::~TngSession() = default;

void SetSessionStartValues(TngSession& session, int32_t imageWidth, int32_t imageHeight) {
  session.ProfileX.clear();
  session.ProfileCba.clear();
  session.GnMaxByN.clear();
  session.SweptN.clear();
  session.DepthOfGnMaxByN.clear();
  session.ImageWidth = imageWidth;
  session.ImageHeight = imageHeight;
  session.XMin = 0.0;
  session.XMax = 0.0;
  session.SectionMin = 0.0;
  session.SectionMax = 0.0;
  session.ProfileBuffersAllocated = false;
  session.GridBuffersAllocated = false;
  session.PointCount = 0;
  session.MaxPoints = kMaxPoints;
}

void FillSectionHeader(TngSession& session) {
  SurferGridHeader& header = session.GridHeader;
  // Both counts are at most MaxPoints (10000), so they fit the format's 16 bits.
  header.nx = static_cast<int16_t>(session.PointCount);
  header.ny = static_cast<int16_t>(session.DepthLevelCount);
  header.xlo = session.XMin;
  header.xhi = session.XMax;
  // The rows are the levels themselves: the deepest can lie up to one step below h2, and
  // readers place every row by these two limits.
  const bool levelsBuilt = session.DepthLevelCount >= 1 &&
                           session.DepthLevels.size() > static_cast<std::size_t>(session.DepthLevelCount);
  header.ylo = levelsBuilt ? session.DepthLevels[session.DepthLevelCount] : session.BottomZ;
  header.yhi = levelsBuilt ? session.DepthLevels[1] : session.TopZ;
  header.zlo = session.SectionMin;
  header.zhi = session.SectionMax;
}

namespace {

// The seven work arrays in the order they are allocated; they are freed in reverse.
std::array<std::vector<double>*, 7> WorkArraysInAllocationOrder(TngSession& s) {
  return {&s.ProfileValues, &s.SeriesA, &s.DecayFactors, &s.SeriesB,
          &s.DepthLevels,   &s.GnRow,   &s.GradientRow};
}

// A count as a size, a negative count as none.
std::size_t CountAsSize(int32_t count) { return static_cast<std::size_t>(count < 0 ? 0 : count); }

}  // namespace

bool AllocProfileBuffers(TngSession& session, MessageSink& messages) {
  if (session.ProfileBuffersAllocated) FreeProfileBuffers(session);
  const std::size_t perPoint = CountAsSize(session.PointCount) + 2;
  const std::size_t levels = CountAsSize(session.MaxPoints) + 1;
  try {
    for (std::vector<double>* array : WorkArraysInAllocationOrder(session)) {
      array->assign(array == &session.DepthLevels ? levels : perPoint, 0.0);
    }
  } catch (const std::bad_alloc&) {
    FreeProfileBuffers(session);
    messages.ShowMessage(msg::kLowMemoryForData);
    return false;
  }
  session.ProfileBuffersAllocated = true;
  return true;
}

void FreeProfileBuffers(TngSession& session) {
  const auto arrays = WorkArraysInAllocationOrder(session);
  for (auto array = arrays.rbegin(); array != arrays.rend(); ++array) {
    std::vector<double>().swap(**array);
  }
  session.ProfileBuffersAllocated = false;
}

bool AllocGridBuffers(TngSession& session, MessageSink& messages) {
  if (session.GridBuffersAllocated) FreeGridBuffers(session);
  const std::size_t rows = CountAsSize(session.PointCount) + 2;
  const std::size_t rowLength = CountAsSize(session.DepthLevelCount) + 2;
  try {
    session.GridRows.reserve(rows);
    for (std::size_t r = 0; r < rows; ++r) {
      session.GridRows.push_back(std::make_unique_for_overwrite<float[]>(rowLength));
    }
  } catch (const std::bad_alloc&) {
    FreeGridBuffers(session);
    messages.ShowMessage(msg::kLowMemoryForGrids);
    return false;
  }
  session.GridBuffersAllocated = true;
  session.GridRowCount = session.PointCount;
  return true;
}

void FreeGridBuffers(TngSession& session) {
  std::vector<std::unique_ptr<float[]>>().swap(session.GridRows);
  session.GridBuffersAllocated = false;
  session.GridRowCount = 0;
}

}  // namespace quilmar
