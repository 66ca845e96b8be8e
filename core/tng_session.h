// TngSession: the whole working state of one run of the program.
//
// One record, used field by field by every subsystem: the loaded profile, the parameters
// and results of the last sweep over N*, the series work arrays, the Gn section of the
// current N* with its grid header, and the resampled image of that section. It holds no
// window object, so a session can be created, filled and computed on without a display.
//
// Conventions: sequences and arrays that follow the series notation are indexed from 1
// (entry 0 of each growable sequence is a placeholder 0.0). x is metres along the
// profile; depth is metres, positive downwards; z is the same level as a signed height,
// positive upwards (z = -depth). Only GridRows and Raster are single precision.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/settings_record.h"
#include "gridfile/surfer_grid_header.h"

namespace quilmar {

class MessageSink;
struct TngEngineCache;

// The most profile points and the most depth levels.
inline constexpr int32_t kMaxPoints = 10000;
// Entries of Raster and ColourRaster: room for the 300 x 200 image panel.
inline constexpr int32_t kRasterCapacity = 60000;
// A node without a value: the float with bit pattern 0x7EFFFFEE (1.70141e38), held as
// the double equal to it so that narrowing to float keeps it exact.
inline constexpr double kBlankValue = static_cast<double>(std::bit_cast<float>(0x7EFFFFEEu));

// A contiguous sequence of doubles that grows at its end.
using GrowableSequence = std::vector<double>;

struct TngSession {
  TngSession();
  ~TngSession();
  TngSession(const TngSession&) = delete;
  TngSession& operator=(const TngSession&) = delete;

  bool StopRequested = false;
  bool SuppressNavigatorEvents = false;
  bool ResultsReady = false;
  bool GridBuffersAllocated = false;
  bool ProfileBuffersAllocated = false;
  std::string ProfilePath;  // the path the last load opened
  int32_t PointCount = 0;   // M
  int32_t GridRowCount = 0;
  int32_t DepthLevelCount = 0;  // K
  int32_t NFirst = 0;
  int32_t NLast = 0;
  int32_t NStep = 0;
  int32_t NCurrent = 0;
  int32_t MaxPoints = 0;
  // GridRowCount + 2 rows, row p - 1 for profile point p; each DepthLevelCount + 2
  // floats, level k at entry K - k (entry 0 is the deepest level).
  std::vector<std::unique_ptr<float[]>> GridRows;
  GrowableSequence ProfileCba;       // mGal, file order, after the leading 0.0
  GrowableSequence ProfileX;         // metres, file order, after the leading 0.0
  GrowableSequence GnMaxByN;         // GnMax of each sweep step
  GrowableSequence SweptN;           // N* of each sweep step
  GrowableSequence DepthOfGnMaxByN;  // z of GnMax of each step (-GnMaxDepth), metres
  // The seven work arrays: PointCount + 2 doubles each, DepthLevels MaxPoints + 1.
  std::vector<double> ProfileValues;  // detrended anomaly, mGal, point i at index i
  std::vector<double> SeriesA;        // amplitude of term n
  std::vector<double> DecayFactors;   // continuation factor of term n
  std::vector<double> SeriesB;        // smoothed sine coefficient B_n
  std::vector<double> DepthLevels;    // z of level k at index k; index 0 holds 0.0
  std::vector<double> GnRow;          // Gn along the level being computed
  std::vector<double> GradientRow;    // full gradient along the level being computed
  double PointSpacing = 0;   // (XMax - XMin)/(M - 1), metres
  double TopZ = 0;           // -h1, metres
  double BottomZ = 0;        // -h2, metres
  double DepthStep = 0;      // metres
  double ProfileLength = 0;  // L = XMax - XMin, metres
  double TrendSlope = 0;     // mGal per point
  int32_t RasterRows = 0;
  int32_t RasterColumns = 0;
  int32_t ImageWidth = 0;
  int32_t ImageHeight = 0;
  int32_t XColumnIndex = 0;    // counted from 0 (letter A)
  int32_t CbaColumnIndex = 0;  // counted from 0
  double GnMax = 0;
  double GnMaxDepth = 0;  // -z of the level of GnMax, metres: negative above the surface
  SurferGridHeader GridHeader{};
  double XMin = 0;
  double XMax = 0;
  double SectionMin = 0;
  double SectionMax = 0;
  double PixelSize = 0;  // metres of section per pixel of the section image
  double RasterMean = 0;
  double RasterDeviation = 0;
  // Pixel column c, row r (row 0 at the bottom) at entry r + c * ImageHeight.
  std::array<float, kRasterCapacity> Raster{};
  std::array<uint32_t, kRasterCapacity> ColourRaster{};  // 0x00BBGGRR

  // Kept beside the session, read and written only by the settings file.
  SettingsRecord Settings{};

  // Threads the field computation may use; 0 means every core.
  int32_t ComputeThreads = 0;
  // What the fast kernel keeps from one N* to the next within a sweep (sine sums,
  // plans, work buffers); owned here so that nothing is allocated per node or per N*.
  std::unique_ptr<TngEngineCache> EngineCache;
};

// The seven per-point work arrays for the current PointCount. Frees the old ones first.
// On failure shows msg::kLowMemoryForData and returns false.
bool AllocProfileBuffers(TngSession& session, MessageSink& messages);
void FreeProfileBuffers(TngSession& session);

// GridRows for the current PointCount and DepthLevelCount. Frees the old table first.
// On failure shows msg::kLowMemoryForGrids and returns false.
bool AllocGridBuffers(TngSession& session, MessageSink& messages);
void FreeGridBuffers(TngSession& session);

// GridHeader's counts, x and y limits and value range from the session's current section
// (nx = PointCount, ny = DepthLevelCount, x XMin..XMax, y from the deepest level to the
// first, z SectionMin..SectionMax); the identifier is left as it is.
void FillSectionHeader(TngSession& session);

// The start values the main window's constructor sets (sizes of the image panel).
void SetSessionStartValues(TngSession& session, int32_t imageWidth, int32_t imageHeight);

}  // namespace quilmar
