// The session's start values and its four buffer operations.
#include "core/tng_session.h"

#include <new>

#include "core/message_sink.h"
#include "core/tng_engine_cache.h"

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
  header.ylo = session.BottomZ;
  header.yhi = session.TopZ;
  header.zlo = session.SectionMin;
  header.zhi = session.SectionMax;
}

namespace {

std::vector<double>* WorkArraysInAllocationOrder(TngSession& s, std::size_t i) {
  std::vector<double>* arrays[] = {&s.ProfileValues, &s.SeriesA,  &s.DecayFactors,
                                   &s.SeriesB,       &s.DepthLevels, &s.GnRow,
                                   &s.GradientRow};
  return i < std::size(arrays) ? arrays[i] : nullptr;
}

}  // namespace

bool AllocProfileBuffers(TngSession& session, MessageSink& messages) {
  if (session.ProfileBuffersAllocated) FreeProfileBuffers(session);
  const std::size_t perPoint = static_cast<std::size_t>(session.PointCount < 0 ? 0 : session.PointCount) + 2;
  const std::size_t levels = static_cast<std::size_t>(session.MaxPoints < 0 ? 0 : session.MaxPoints) + 1;
  try {
    for (std::size_t i = 0; auto* array = WorkArraysInAllocationOrder(session, i); ++i) {
      array->assign(array == &session.DepthLevels ? levels : perPoint, 0.0);
    }
  } catch (const std::bad_alloc&) {
    FreeProfileBuffers(session);
    messages.ShowMessage("Error - low free memory for data");
    return false;
  }
  session.ProfileBuffersAllocated = true;
  return true;
}

void FreeProfileBuffers(TngSession& session) {
  for (std::size_t i = 7; i-- > 0;) {
    std::vector<double>().swap(*WorkArraysInAllocationOrder(session, i));
  }
  session.ProfileBuffersAllocated = false;
}

bool AllocGridBuffers(TngSession& session, MessageSink& messages) {
  if (session.GridBuffersAllocated) FreeGridBuffers(session);
  const std::size_t rows = static_cast<std::size_t>(session.PointCount < 0 ? 0 : session.PointCount) + 2;
  const std::size_t rowLength =
      static_cast<std::size_t>(session.DepthLevelCount < 0 ? 0 : session.DepthLevelCount) + 2;
  try {
    session.GridRows.reserve(rows);
    for (std::size_t r = 0; r < rows; ++r) {
      session.GridRows.push_back(std::make_unique_for_overwrite<float[]>(rowLength));
    }
  } catch (const std::bad_alloc&) {
    FreeGridBuffers(session);
    messages.ShowMessage("Error - low free memory for grids");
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
