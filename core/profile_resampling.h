// Resampling a profile onto an even axis.
//
// The series takes the points as evenly spaced; a survey's stations are not. Resampled
// at one step, every point lies where the series puts it, so distances and depths read
// from the sweep are true ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/profile_data.h"

namespace quilmar {

class MessageSink;
struct SessionFlags;

struct ProfilePoints {
  std::vector<double> x;    // metres
  std::vector<double> cba;  // mGal
};

enum class ResampleOutcome {
  Resampled,
  StepNotPositive,  // the step is not a positive finite number
  TooFewDistances,  // fewer than two distinct distances
  TooManyPoints,    // the step would give more than kMaxPoints points
  OutOfMemory,      // no room for the work arrays of the resampled profile
};

// The stations sorted by distance (the order of equal ones kept), stations at one distance
// averaged, then interpolated linearly onto x_k = x_first + k * step, k = 0..K, with
// K = floor((x_last - x_first) / step + 1e-9). Nothing is written to `out` unless the
// outcome is Resampled.
ResampleOutcome ResamplePoints(const ProfilePoints& stations, double step, ProfilePoints& out);

// The smallest step that gives at most kMaxPoints points over `length` metres, rounded up
// to six significant digits so that it surely fits.
double SmallestStepThatFits(double length);

struct ResampleSummary {
  double step = 0;
  int32_t pointsBefore = 0;
  int32_t pointsAfter = 0;
};

// Replaces the session's loaded profile by its resampling at `step`: ProfileX, ProfileCba,
// XMin, XMax, PointCount and fresh work arrays; ResultsReady is cleared. On a refusal it
// shows its message and leaves the profile as it was; when the work arrays of the new
// profile cannot be allocated, "Error - low free memory for data" was shown and the
// profile has no arrays, as after such a load.
ResampleOutcome ResampleLoadedProfile(ProfileData& profile, SessionFlags& flags, double step,
                                      MessageSink& messages, ResampleSummary* summary = nullptr);

}  // namespace quilmar
