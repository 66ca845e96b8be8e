// The loaded profile and the per-point work arrays of the series: the part of the session
// that the profile reader writes.
//
// The reader fills the profile and allocates the arrays; the engine writes the arrays'
// contents (the detrended anomaly, the series, the rows of the level being computed).
// Sequences and arrays are indexed from 1: entry 0 of each growable sequence is a
// placeholder 0.0. x is metres along the profile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quilmar {

class MessageSink;

// The most profile points and the most depth levels.
inline constexpr int32_t kMaxPoints = 10000;

// A contiguous sequence of doubles that grows at its end.
using GrowableSequence = std::vector<double>;

struct ProfileData {
  std::string ProfilePath;  // the path the last load opened
  int32_t PointCount = 0;   // M
  int32_t MaxPoints = 0;
  GrowableSequence ProfileCba;  // mGal, file order, after the leading 0.0
  GrowableSequence ProfileX;    // metres, file order, after the leading 0.0
  double XMin = 0;
  double XMax = 0;
  int32_t XColumnIndex = 0;    // counted from 0 (letter A)
  int32_t CbaColumnIndex = 0;  // counted from 0

  // The seven work arrays: PointCount + 2 doubles each, DepthLevels MaxPoints + 1.
  bool ProfileBuffersAllocated = false;
  std::vector<double> ProfileValues;  // detrended anomaly, mGal, point i at index i
  std::vector<double> SeriesA;        // amplitude of term n
  std::vector<double> DecayFactors;   // continuation factor of term n
  std::vector<double> SeriesB;        // smoothed sine coefficient B_n
  std::vector<double> DepthLevels;    // z of level k at index k; index 0 holds 0.0
  std::vector<double> GnRow;          // Gn along the level being computed
  std::vector<double> GradientRow;    // full gradient along the level being computed
};

// The seven per-point work arrays for the current PointCount. Frees the old ones first.
// On failure shows msg::kLowMemoryForData and returns false.
bool AllocProfileBuffers(ProfileData& profile, MessageSink& messages);
void FreeProfileBuffers(ProfileData& profile);

}  // namespace quilmar
