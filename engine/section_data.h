// The Gn section of one N*: its depth levels, its rows, its extremes and its grid header,
// with what the kernel keeps from one call to the next. The part of the session that the
// engine writes.
//
// Depth is metres, positive downwards; z is the same level as a signed height, positive
// upwards (z = -depth). The rows are single precision, as the grid file stores them.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/surfer_grid_header.h"
#include "engine/kernel_choice.h"

namespace quilmar {

class MessageSink;
struct ProfileData;
struct TngEngineCache;

// A node without a value: the float with bit pattern 0x7EFFFFEE (1.70141e38), held as
// the double equal to it so that narrowing to float keeps it exact.
inline constexpr double kBlankValue = static_cast<double>(std::bit_cast<float>(0x7EFFFFEEu));

struct SectionData {
  SectionData();
  ~SectionData();
  SectionData(const SectionData&) = delete;
  SectionData& operator=(const SectionData&) = delete;

  bool GridBuffersAllocated = false;
  int32_t GridRowCount = 0;
  int32_t DepthLevelCount = 0;  // K
  // GridRowCount + 2 rows, row p - 1 for profile point p; each DepthLevelCount + 2
  // floats, level k at entry K - k (entry 0 is the deepest level).
  std::vector<std::unique_ptr<float[]>> GridRows;
  double PointSpacing = 0;   // (XMax - XMin)/(M - 1), metres
  double TopZ = 0;           // -h1, metres
  double BottomZ = 0;        // -h2, metres
  double DepthStep = 0;      // metres
  double ProfileLength = 0;  // L = XMax - XMin, metres
  double TrendSlope = 0;     // mGal per point
  double GnMax = 0;
  double GnMaxDepth = 0;  // metres, positive
  SurferGridHeader GridHeader{};
  double SectionMin = 0;
  double SectionMax = 0;

  // Threads the field computation may use; 0: as many as the process may keep busy.
  int32_t ComputeThreads = 0;
  // The forms of the fast kernel (the benchmarks choose earlier ones).
  KernelChoice Kernel{};
  // What the fast kernel keeps from one N* to the next within a sweep (sine sums,
  // plans, work buffers); owned here so that nothing is allocated per node or per N*.
  std::unique_ptr<TngEngineCache> EngineCache;
};

// What sizes a section and places its levels, without its rows: enough to compute the
// section of another profile on the same points and levels.
struct SectionShape {
  int32_t DepthLevelCount = 0;
  double PointSpacing = 0, TopZ = 0, BottomZ = 0, DepthStep = 0, ProfileLength = 0;
  double TrendSlope = 0;
  int32_t ComputeThreads = 0;
  KernelChoice Kernel{};
};
SectionShape ShapeOf(const SectionData& section);
void ApplyShape(SectionData& section, const SectionShape& shape);

// GridRows for `pointCount` points and the section's DepthLevelCount. Frees the old
// table first. On failure shows msg::kLowMemoryForGrids and returns false.
bool AllocGridBuffers(SectionData& section, int32_t pointCount, MessageSink& messages);
void FreeGridBuffers(SectionData& section);

// GridHeader's counts, x and y limits and value range from the current section (nx =
// PointCount, ny = DepthLevelCount, x XMin..XMax, y BottomZ..TopZ, z SectionMin..
// SectionMax); the identifier is left as it is.
void FillSectionHeader(SectionData& section, const ProfileData& profile);

}  // namespace quilmar
