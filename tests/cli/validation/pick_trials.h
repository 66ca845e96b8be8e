// Profiles over bodies placed at random from a seed, with Gaussian noise, for holding the
// source picks to their targets: single cylinders (radius 30 m) and spheres (radius
// 50 m), +1000 kg/m^3, 80-220 m deep, 300-700 m along a 0-1000 m profile of 101 or 201
// points; and pairs 250-600 m apart, 80-150 m deep. Each is swept with h1 = 0, h2 = 400 m
// and the default N* range, and counted right when a pick lies within 15 % of the true
// depth from the body, in depth and in distance alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/synthetic_profiles.h"
#include "picks/source_picks.h"

namespace quilmar::validation {

struct PickTrial {
  std::vector<Body> bodies;
  int32_t points = 101;
  double noiseShare = 0;  // standard deviation of the noise over the largest |anomaly|
  uint32_t noiseSeed = 0;
};

// `count` trials drawn from `seed`, all with the same noise share.
std::vector<PickTrial> SingleBodyTrials(uint32_t seed, int count, double noiseShare);
std::vector<PickTrial> TwoBodyTrials(uint32_t seed, int count, double noiseShare);
std::vector<PickTrial> ExtendedBodyTrials(uint32_t seed, int count, double noiseShare);

// Where a pick should find the body: its centre (of the cross-section, for a prism or a
// sheet), as x and depth.
Body Centre(const Body& body);

// Loads the trial's profile, runs the default sweep and picks. Empty when the sweep fails.
// With `summaryPick`, also what the batch summary's rule reads (the first interior maximum
// of Gn max against N*, or the first inside the section when that one lies on an edge),
// as a pick without range; depth 0 when it finds none.
std::vector<SourcePick> SweepAndPick(const PickTrial& trial, SourcePick* summaryPick = nullptr);

// Against the body's centre. With `sections`, the pick as the sections read it, before
// the fit refined it.
bool Right(const SourcePick& pick, const Body& body, bool sections = false);
bool InRange(const SourcePick& pick, const Body& body);

// What a set of trials gives.
struct PickScore {
  int trials = 0;
  int right = 0;       // single: the first pick right; pairs: both bodies named right
  int listed = 0;      // picks listed over all trials
  int named = 0;       // bodies named right (a pick right for them)
  int inRange = 0;     // of those, with the true depth inside the pick's range
  int firstInRange = 0;  // single: the true depth inside the first pick's range
  int summaryRight = 0;  // single: the summary's rule right; pairs: its one pick right
  int sectionsRight = 0;  // as `right`, with the picks as the sections read them
  double rangeWidth = 0;  // single: the first pick's range over the true depth, summed
};
PickScore ScoreTrials(const std::vector<PickTrial>& trials);

// "cylinder x = 512 m, depth 148 m" for messages.
std::string Describe(const PickTrial& trial);
std::string Describe(const std::vector<SourcePick>& picks);

}  // namespace quilmar::validation
