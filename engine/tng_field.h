// The total normalized gradient Gn over the section below the profile, for one N*.
//
// The detrended anomaly is expanded in a smoothed sine series over the profile length L,
// every term is continued analytically to each depth level, and at each node the full
// gradient G = |(dT/dx, dT/dz)| is divided by the mean of G along its level (the sum of
// the M values over M - 1). Gn is dimensionless and of order 1. Depths are metres,
// positive down; z = -depth.
#pragma once

#include <cstdint>
#include <vector>

namespace quilmar {

struct ProfileData;
struct SectionData;

// B_n for N* = nStar from ProfileValues and PointCount (mGal), directly summed.
double SineCoefficient(const ProfileData& profile, int32_t n, int32_t nStar);

// The production kernel, on the profile's work arrays and into the section: fills
// GridRows (entry K - k of row j - 1 = level k, point j), GnMax, GnMaxDepth (not reset
// when the section is all blank), SectionMin, SectionMax and the header's nx, ny, xlo,
// xhi, ylo, yhi, zlo, zhi. Always returns true.
// Needs 0 <= nStar <= PointCount + 1, PointCount >= 2, ProfileLength != 0, the work
// arrays, DepthLevels and GridRows prepared by the sweep.
// Finite at every depth: each level is scaled by one factor before it is summed, which
// Gn does not see. A level whose mean is zero or no finite number is blank. Runs on up
// to the section's ComputeThreads threads (0: the CPUs the process may keep busy) and
// gives the same bits for any number. Leaves SeriesB, SeriesA and the last level's GnRow
// as the literal kernel does; GradientRow and DecayFactors hold the last level's values
// divided by that level's scale factor.
void ComputeTngField(ProfileData& profile, SectionData& section, int32_t nStar);

// What a sweep records of one N*, without the section: GnMax, GnMaxDepth, SectionMin,
// SectionMax, the header and the work arrays exactly as ComputeTngField leaves them, the
// same bits; GridRows are not touched.
void ComputeTngFieldExtremes(ProfileData& profile, SectionData& section, int32_t nStar);

// What a sweep records of one N* whose section nobody keeps.
struct SweptExtremes {
  int32_t nStar;
  double gnMax, gnMaxDepth, sectionMin, sectionMax;
};

// ComputeTngFieldExtremes for firstN, firstN + step, ..., at most `most` of them and at
// least one: as many as are worth computing in one call, so that the helper threads are
// woken once for several small sections. Fills `out` in N* order, each entry the same
// bits as ComputeTngFieldExtremes of that N* after the ones before it (GnMaxDepth carries
// over an all-blank section); returns their count. The section's extremes, header and
// the work arrays are left as the last N* leaves them.
int32_t ComputeSweptExtremes(ProfileData& profile, SectionData& section, int32_t firstN,
                             int32_t step, int32_t most, std::vector<SweptExtremes>& out);

// The literal kernel: direct sines and cosines, no scaling against overflow. The test
// oracle and the benchmark baseline; same outputs as ComputeTngField.
void ComputeTngFieldReference(ProfileData& profile, SectionData& section, int32_t nStar);

// Drops what the fast kernel keeps for the current ProfileValues; the sweep calls it
// whenever it writes a new detrended anomaly.
void InvalidateTngEngineCache(SectionData& section);

}  // namespace quilmar
