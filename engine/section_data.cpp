// The section's grid rows and its grid header.
#include "engine/section_data.h"

#include <new>

#include "core/message_sink.h"
#include "core/messages.h"
#include "core/profile_data.h"
#include "engine/tng_engine_cache.h"

namespace quilmar {

namespace {

// A count as a size, a negative count as none.
std::size_t CountAsSize(int32_t count) { return static_cast<std::size_t>(count < 0 ? 0 : count); }

}  // namespace

SectionData::SectionData() = default;
SectionData::~SectionData() = default;

SectionShape ShapeOf(const SectionData& section) {
  return {section.DepthLevelCount, section.PointSpacing,  section.TopZ,
          section.BottomZ,         section.DepthStep,     section.ProfileLength,
          section.TrendSlope,      section.ComputeThreads, section.Kernel};
}

void ApplyShape(SectionData& section, const SectionShape& shape) {
  section.DepthLevelCount = shape.DepthLevelCount;
  section.PointSpacing = shape.PointSpacing;
  section.TopZ = shape.TopZ;
  section.BottomZ = shape.BottomZ;
  section.DepthStep = shape.DepthStep;
  section.ProfileLength = shape.ProfileLength;
  section.TrendSlope = shape.TrendSlope;
  section.ComputeThreads = shape.ComputeThreads;
  section.Kernel = shape.Kernel;
}

void FillSectionHeader(SectionData& section, const ProfileData& profile) {
  SurferGridHeader& header = section.GridHeader;
  // Both counts are at most MaxPoints (10000), so they fit the format's 16 bits.
  header.nx = static_cast<int16_t>(profile.PointCount);
  header.ny = static_cast<int16_t>(section.DepthLevelCount);
  header.xlo = profile.XMin;
  header.xhi = profile.XMax;
  // The rows are the levels themselves: the deepest can lie up to one step below h2, and
  // readers place every row by these two limits.
  const bool levelsBuilt =
      section.DepthLevelCount >= 1 &&
      profile.DepthLevels.size() > static_cast<std::size_t>(section.DepthLevelCount);
  header.ylo = levelsBuilt ? profile.DepthLevels[section.DepthLevelCount] : section.BottomZ;
  header.yhi = levelsBuilt ? profile.DepthLevels[1] : section.TopZ;
  header.zlo = section.SectionMin;
  header.zhi = section.SectionMax;
}

bool AllocGridBuffers(SectionData& section, int32_t pointCount, MessageSink& messages) {
  if (section.GridBuffersAllocated) FreeGridBuffers(section);
  const std::size_t rows = CountAsSize(pointCount) + 2;
  const std::size_t rowLength = CountAsSize(section.DepthLevelCount) + 2;
  try {
    section.GridRows.reserve(rows);
    for (std::size_t r = 0; r < rows; ++r) {
      section.GridRows.push_back(std::make_unique_for_overwrite<float[]>(rowLength));
    }
  } catch (const std::bad_alloc&) {
    FreeGridBuffers(section);
    messages.ShowMessage(msg::kLowMemoryForGrids);
    return false;
  }
  section.GridBuffersAllocated = true;
  section.GridRowCount = pointCount;
  return true;
}

void FreeGridBuffers(SectionData& section) {
  std::vector<std::unique_ptr<float[]>>().swap(section.GridRows);
  section.GridBuffersAllocated = false;
  section.GridRowCount = 0;
}

}  // namespace quilmar
