// Cutting a profile from the stations along a line.
//
// A station is taken when it lies within the line's half-width and its projection on the
// line falls between A and B. Its distance is measured along A->B from the projection of
// the first station taken, so the first point is at 0. Stations at one distance (closer
// along the line than the merge distance) become one point, their mean, and the largest
// disagreement between the anomalies merged is kept for the report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stations/station_lines.h"

namespace quilmar {

struct StationTable;

// Fewer points than this make no profile worth a sweep.
inline constexpr int32_t kMinimumLinePoints = 10;

struct CutOptions {
  int32_t minimumPoints = kMinimumLinePoints;
  double mergeDistance = 0.05;  // metres: stations this close along the line are one point
};

struct CutProfile {
  StationLine line;
  std::vector<double> distance;   // metres, ascending, from 0
  std::vector<double> value;      // mGal
  std::vector<int32_t> merged;    // stations each point holds
  double offset = 0;              // from A along the line to distance 0, metres
  int32_t stations = 0;           // stations taken
  int32_t mergedPoints = 0;       // points that hold more than one station
  double largestDisagreement = 0; // mGal, between stations merged into one point
  bool skipped = false;           // too few points: not a profile
  std::string reason;             // why it was skipped
};

CutProfile CutLine(const StationTable& stations, const StationLine& line,
                   const CutOptions& options = {});

// The profile as an ordinary profile file: a header "X CBA", then one "distance cba" row a
// point (distance to the millimetre, the anomaly as read).
std::string CutProfileText(const CutProfile& profile);

// The map position (easting, northing) of a distance along the cut profile.
void MapPositionOf(const CutProfile& profile, double distance, double& east, double& north);

// "line_003: 154 stations, 152 points, 2 merged (largest disagreement 0.3 mGal), from 412.5 m
// after A"
std::string CutSummaryText(const CutProfile& profile);

}  // namespace quilmar
