// Following the closed maxima of Gn across the sweep and reading the sources from them.
#include "picks/source_picks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>

#include "core/profile_data.h"
#include "picks/pick_threads.h"
#include "engine/section_data.h"
#include "engine/section_nodes.h"
#include "engine/sine_sums.h"
#include "picks/source_picks_internal.h"
#include "picks/source_refinement.h"
#include "engine/sweep_results.h"
#include "engine/tng_field.h"
#include "engine/vector_clones.h"
#include "picks/first_interior_maximum.h"

namespace quilmar {

namespace {


// The noise of one coefficient is its median magnitude over the upper half of the terms
// divided by that of a unit normal variable.
constexpr double kMedianOfUnitNormalMagnitude = 0.6745;
// A term is noise once it and the next two lie within this many noise levels.
constexpr double kSignalTermsAboveNoise = 3.0;
constexpr int32_t kNoiseRun = 3;
// Terms up to this multiple of the last signal term still read the source truly.
constexpr double kNoiseSafeFactor = 1.2;
// A clean track peaks where N* depth / L is 3.7 to 5.8; one that peaks well before is
// pulled up by the noise, and is read as one the noise breaks off.
constexpr double kCleanPeakBlurLength = 3.5;
// A noise-limited track is read from its points at this multiple of the last signal term
// up to kNoiseSafeFactor times it.
constexpr double kBlurReadFrom = 0.8;
// How much deeper than the source a clean track's maximum lies, as depth / true depth,
// against N* depth / L, measured on clean profiles (horizontal cylinders and spheres,
// 80-220 m deep on 1000 m, 101 and 201 points; the same for both point counts) up to the
// N* where the track's Gn peaks. Below the first entry the tracks wander; past the last
// the track is at its peak, read directly.
struct BlurPoint {
  double blurLength;  // N* depth / L
  double asLine;      // depth of the maximum / depth of a line source
  double asCompact;   // the same for a compact source
};
constexpr BlurPoint kBlur[] = {
    {1.5, 1.45, 1.21},    {1.75, 1.40, 1.18},   {2.0, 1.35, 1.158},  {2.25, 1.31, 1.14},
    {2.5, 1.277, 1.124},  {2.75, 1.238, 1.111}, {3.0, 1.209, 1.101}, {3.25, 1.19, 1.093},
    {3.5, 1.16, 1.084},   {3.75, 1.12, 1.069},  {4.0, 1.105, 1.057}, {4.5, 1.10, 1.055},
    {5.0, 1.09, 1.03}};
// The kind of a lone noise-limited source is fitted over the points within this many
// depths of it, its depth sought by this many golden-section steps.
constexpr double kKindFitReach = 4.0;
constexpr int kKindFitSteps = 40;
// Sections beyond this multiple of the last signal term are not looked at.
constexpr double kLookedAtFactor = 2.0;
// The sections of N* = 1 and 2 have no closed maximum: the last term's smoothing factor
// is sin(pi)/pi, about 0, so N* = 2 keeps one sine, whose full gradient is the same all
// along each level.
constexpr int32_t kFirstUsefulNStar = 3;

// A maximum moves by at most this share of its depth, or this many level steps, from
// one swept N* to the next and still belongs to the same track. Over a coarser step of
// N* its depth may change by that share once for every 10 % of N*, up to a factor
// kLinkDepthFactorCap; along the profile the share stays.
constexpr double kLinkShareOfDepth = 0.2;
constexpr double kLinkLevelSteps = 3.0;
constexpr double kLinkNStarGrowth = 1.1;
constexpr double kLinkDepthFactorCap = 4.0;
constexpr std::size_t kMinTrackPoints = 3;
// A source's track exists from this share of the N* of its peak on.
constexpr double kLatestBirthShareOfPeak = 0.6;

// A track's values are compared exactly: they are nodes' values (or those scaled), which
// rounding does not part.
constexpr double kTrackValuesEqualWithin = 0;
// The range spans the track where Gn lies within this share of its peak.
constexpr double kRangeShareOfPeak = 0.97;
// Weaker readings than this share of the strongest are not offered to the fit that
// decides which sources the profile needs.
constexpr double kListedShareOfStrongest = 0.25;
// Two sources closer than this share of the deeper one's depth are one.
constexpr double kSameSourceShare = 0.15;
// Sources at least this share of the strongest split the profile into their own parts,
// over which each one's Gn is normalised again: the mean of a level over the whole
// profile carries the other bodies, which shifts the N* where a track peaks.
constexpr double kSplittingShareOfStrongest = 0.3;
// The levels are summed over at most this many parts of the profile.
constexpr int32_t kMaxParts = 128;
// Below this many nodes a section's pass runs on one thread: waking the helpers would
// cost about what they save (the pass takes about a nanosecond a node).
constexpr int64_t kSerialPassNodes = 200'000;
// Parts are handed to the pass's threads in this many chunks per thread, so that a
// thread slow to wake holds up little.
constexpr int32_t kPassChunksPerThread = 4;

// The vertex of the parabola through (-1, before), (0, centre), (1, after), in steps from
// the centre; 0 unless the centre is a strict maximum.
double ParabolaVertex(double before, double centre, double after) {
  const double curvature = before - 2 * centre + after;
  if (!(curvature < 0)) return 0;
  return std::clamp(0.5 * (before - after) / curvature, -0.5, 0.5);
}

// The blur shares at blurLength, linear between the table's points, held at its ends.
BlurPoint BlurAt(double blurLength) {
  constexpr std::size_t count = std::size(kBlur);
  if (blurLength <= kBlur[0].blurLength) return kBlur[0];
  for (std::size_t i = 1; i < count; ++i) {
    if (blurLength <= kBlur[i].blurLength) {
      const BlurPoint& a = kBlur[i - 1];
      const BlurPoint& b = kBlur[i];
      const double t = (blurLength - a.blurLength) / (b.blurLength - a.blurLength);
      return {blurLength, a.asLine + t * (b.asLine - a.asLine),
              a.asCompact + t * (b.asCompact - a.asCompact)};
    }
  }
  return kBlur[count - 1];
}

// Adds one row's nodes to the level sums; a blank node adds zero, which leaves every sum
// as skipping it would.
QUILMAR_VECTOR_CLONES void AddRow(const float* row, int32_t levels, float* levelSums) {
  for (int32_t e = 0; e < levels; ++e) levelSums[e] += IsBlankNode(row[e]) ? 0.0f : row[e];
}

// Marks each inner node of `row` above its eight neighbours in it and the rows either
// side, without a branch per node.
QUILMAR_VECTOR_CLONES void MarkClosedMaxima(const float* left, const float* row,
                                            const float* right, int32_t levels,
                                            uint8_t* closed) {
  for (int32_t e = 1; e + 1 < levels; ++e) {
    const float v = row[e];
    closed[e] = static_cast<uint8_t>((v > left[e]) & (v > right[e]) & (v > row[e - 1]) &
                                     (v > row[e + 1]) & (v > left[e - 1]) & (v > left[e + 1]) &
                                     (v > right[e - 1]) & (v > right[e + 1]) & !IsBlankNode(v));
  }
}

}  // namespace

const char* SourceKindName(SourceKind kind) {
  switch (kind) {
    case SourceKind::Cylinder: return "cylinder";
    case SourceKind::Compact: return "compact";
    case SourceKind::Contact: return "contact";
    case SourceKind::Prism: return "prism";
    case SourceKind::None: break;
  }
  return "none";
}

bool HasSlab(const SourcePick& pick) {
  return pick.kind == SourceKind::Contact || pick.kind == SourceKind::Prism;
}

SeriesNoise EstimateSeriesNoise(const ProfileData& profile) {
  SeriesNoise noise;
  const int32_t m = profile.PointCount;
  noise.lastSignalTerm = std::max(m - 1, 0);
  if (m < 8 || profile.ProfileValues.size() < static_cast<std::size_t>(m) + 1) return noise;

  // Raw coefficients B_n = 2 T_n / (M - 1), T_n the trapezoid sum of sin(pi (i-1) n /
  // (M - 1)) V_i; the end points carry sine 0.
  const int32_t terms = m - 2;  // n = 1..M-2: the interior points determine these
  std::vector<double> magnitude;
  InteriorSineSums(profile.ProfileValues, m, magnitude);
  magnitude.resize(static_cast<std::size_t>(terms) + 1);
  for (double& b : magnitude) b = std::fabs(2 * b / (m - 1));

  std::vector<double> upper(magnitude.begin() + std::max(1, m / 2), magnitude.end());
  if (upper.empty()) return noise;
  std::nth_element(upper.begin(), upper.begin() + static_cast<std::ptrdiff_t>(upper.size() / 2),
                   upper.end());
  noise.termNoise = upper[upper.size() / 2] / kMedianOfUnitNormalMagnitude;
  // No cleaner than the floor of a value's noise, as one raw term's (a value's noise sigma
  // gives each term sigma / sqrt((M - 1) / 2)): the terms past it are read as noise
  // however many digits the file carries.
  double largest = 0;
  for (int32_t i = 1; i <= m; ++i) {
    largest = std::max(largest, std::fabs(profile.ProfileValues[static_cast<std::size_t>(i)]));
  }
  noise.termNoise = std::max(noise.termNoise, kNoiseFloorShare * largest / std::sqrt(0.5 * (m - 1)));
  if (!(noise.termNoise > 0)) {
    noise.termNoise = 0;
    return noise;
  }
  const double threshold = kSignalTermsAboveNoise * noise.termNoise;
  for (int32_t n = 1; n + kNoiseRun - 1 <= terms; ++n) {
    bool allWithin = true;
    for (int32_t q = n; q < n + kNoiseRun; ++q) {
      if (magnitude[static_cast<std::size_t>(q)] >= threshold) allWithin = false;
    }
    if (allWithin) {
      noise.lastSignalTerm = n;
      break;
    }
  }
  return noise;
}

void SourceTracker::Reset() {
  offeredReadings_ = false;
  measured_ = false;
  noise_ = {};
  lastObserved_ = 0;
  cutByNoise_ = false;
  tracks_.clear();
  open_.clear();
  sections_ = 0;
  levels_ = 0;
  partFirst_.clear();
  partCentre_.clear();
  offered_.clear();  // partSums_ keeps its buffers for the next sweep
}

bool SourceTracker::Wants(int32_t nStar) const {
  if (nStar < kFirstUsefulNStar) return false;
  if (!measured_) return true;
  return nStar <= kLookedAtFactor * noise_.lastSignalTerm;
}

void SourceTracker::ObservePastTheNoise(const ProfileData& profile, const SectionData& section) {
  if (!measured_ || cutByNoise_) return;
  const auto past = static_cast<int32_t>(std::floor(kLookedAtFactor * noise_.lastSignalTerm)) + 1;
  if (!Wants(past)) Observe(profile, section, past);
}

void SourceTracker::Observe(const ProfileData& profile, const SectionData& section,
                            int32_t nStar) {
  if (!measured_) {
    const int32_t m = profile.PointCount;
    noise_ = EstimateSeriesNoise(profile);
    levelStep_ = section.DepthStep;
    trendRange_ = std::fabs(section.TrendSlope) * std::max(m - 1, 0);
    profileLength_ = profile.XMax - profile.XMin;
    pointCount_ = m;
    threads_ = PickThreads(section.ComputeThreads);
    xMin_ = profile.XMin;
    xMax_ = profile.XMax;
    columnStep_ = m > 1 ? profileLength_ / (m - 1) : 0.0;
    const std::size_t values =
        std::min(profile.ProfileValues.size(), static_cast<std::size_t>(std::max(m, 0)) + 1);
    anomaly_.assign(profile.ProfileValues.begin(),
                    profile.ProfileValues.begin() + static_cast<std::ptrdiff_t>(values));
    levels_ = section.DepthLevelCount;
    const int32_t parts = std::clamp(m, 1, kMaxParts);
    partFirst_.assign(static_cast<std::size_t>(parts) + 1, 1);
    partCentre_.assign(static_cast<std::size_t>(parts), 0.0);
    for (int32_t p = 0; p <= parts; ++p) {
      partFirst_[static_cast<std::size_t>(p)] =
          1 + static_cast<int32_t>(static_cast<int64_t>(p) * m / parts);
    }
    for (int32_t p = 0; p < parts; ++p) {
      const double middle = 0.5 * (partFirst_[static_cast<std::size_t>(p)] +
                                   partFirst_[static_cast<std::size_t>(p) + 1] - 1);
      partCentre_[static_cast<std::size_t>(p)] = profile.XMin + (middle - 1) * columnStep_;
    }
    if (looksForHidden_) {
      const std::size_t levels = std::min(profile.DepthLevels.size(),
                                          static_cast<std::size_t>(std::max(levels_, 0)) + 1);
      depthLevels_.assign(profile.DepthLevels.begin(),
                          profile.DepthLevels.begin() + static_cast<std::ptrdiff_t>(levels));
      shape_ = ShapeOf(section);
    }
    measured_ = true;
  }
  if (nStar < kFirstUsefulNStar) return;
  if (!Wants(nStar)) {
    if (!cutByNoise_) offered_.push_back(nStar);
    cutByNoise_ = true;
    return;
  }
  if (sections_ > 0 && nStar <= lastObserved_) return;
  if (profile.PointCount < 3 || section.DepthLevelCount < 3 ||
      section.GridRows.size() < static_cast<std::size_t>(profile.PointCount)) {
    return;
  }
  if (section.DepthLevelCount != levels_) return;  // not the sweep measured
  ReadSection(profile, section);
  LinkMaxima(nStar);
  ++sections_;
  offered_.push_back(nStar);
}

void SourceTracker::ReadSection(const ProfileData& profile, const SectionData& section) {
  const std::size_t parts = partCentre_.size();
  // Every entry is written by the pass: a sweep's buffers serve the next one unfilled.
  if (partSums_.size() <= sections_) partSums_.emplace_back();
  std::vector<float>& held = partSums_[sections_];
  held.resize(static_cast<std::size_t>(levels_) * parts);
  float* sums = held.data();
  maxima_.clear();
  // As many threads as the section's kernel may use, when the section is large enough.
  int32_t threads = PickThreads(section.ComputeThreads);
  if (static_cast<int64_t>(levels_) * profile.PointCount < kSerialPassNodes) threads = 1;
  threads = std::min(threads, static_cast<int32_t>(parts));
  if (scratch_.size() < static_cast<std::size_t>(threads)) {
    scratch_.resize(static_cast<std::size_t>(threads));
  }
  if (threads == 1) {
    PassOverParts(profile, section, 0, parts, maxima_, sums, scratch_[0]);
    return;
  }
  // Each chunk keeps its own maxima; joined in chunk order they are the serial pass's.
  const auto chunks = static_cast<int32_t>(
      std::min<std::size_t>(parts, static_cast<std::size_t>(threads) * kPassChunksPerThread));
  if (chunkMaxima_.size() < static_cast<std::size_t>(chunks)) {
    chunkMaxima_.resize(static_cast<std::size_t>(chunks));
  }
  const auto chunkCount = static_cast<std::size_t>(chunks);
  RunOnPickThreads(chunks, threads, [&](int32_t item, int32_t slot) {
    const auto chunk = static_cast<std::size_t>(item);
    std::vector<Maximum>& found = chunkMaxima_[chunk];
    found.clear();
    PassOverParts(profile, section, chunk * parts / chunkCount, (chunk + 1) * parts / chunkCount,
                  found, sums, scratch_[static_cast<std::size_t>(slot)]);
  });
  for (int32_t chunk = 0; chunk < chunks; ++chunk) {
    const std::vector<Maximum>& found = chunkMaxima_[static_cast<std::size_t>(chunk)];
    maxima_.insert(maxima_.end(), found.begin(), found.end());
  }
}

void SourceTracker::PassOverParts(const ProfileData& profile, const SectionData& section,
                                  std::size_t firstPart, std::size_t endPart,
                                  std::vector<Maximum>& maxima, float* sums,
                                  PassScratch& scratch) const {
  const int32_t m = profile.PointCount;
  const int32_t levels = levels_;
  const double columnStep = (profile.XMax - profile.XMin) / (m - 1);
  scratch.levelSums.resize(static_cast<std::size_t>(levels));
  // Entries 0 and K - 1 and the padding stay zero: the scan below reads eight at a time.
  constexpr int32_t kScanWord = 8;
  if (scratch.closed.size() != static_cast<std::size_t>(levels + kScanWord)) {
    scratch.closed.assign(static_cast<std::size_t>(levels + kScanWord), 0);
  }
  float* levelSums = scratch.levelSums.data();
  uint8_t* closed = scratch.closed.data();
  for (std::size_t p = firstPart; p < endPart; ++p) {
    std::fill(levelSums, levelSums + levels, 0.0f);
    for (int32_t j = partFirst_[p]; j < partFirst_[p + 1]; ++j) {
      // Row j - 1 holds point j; entry K - k holds level k, so entry e is level K - e.
      const float* row = section.GridRows[static_cast<std::size_t>(j - 1)].get();
      AddRow(row, levels, levelSums);
      if (j < 2 || j >= m) continue;  // no closed maximum on the profile's ends
      // The few closed nodes marked are then read.
      const float* left = section.GridRows[static_cast<std::size_t>(j - 2)].get();
      const float* right = section.GridRows[static_cast<std::size_t>(j)].get();
      MarkClosedMaxima(left, row, right, levels, closed);
      for (int32_t e = 1; e + 1 < levels; ++e) {
        if ((e - 1) % kScanWord == 0) {
          uint64_t word = 0;
          std::memcpy(&word, closed + e, sizeof word);
          if (word == 0) {
            e += kScanWord - 1;
            continue;
          }
        }
        if (!closed[e]) continue;
        const float v = row[e];
        const int32_t level = levels - e;
        // Entry e + 1 is the level above (shallower), entry e - 1 the one below.
        const double down = ParabolaVertex(row[e + 1], v, row[e - 1]);
        const double along = ParabolaVertex(left[e], v, right[e]);
        Maximum found;
        found.depth =
            -profile.DepthLevels[static_cast<std::size_t>(level)] + down * section.DepthStep;
        found.distance = profile.XMin + (j - 1 + along) * columnStep;
        found.gn = v;
        found.level = level;
        maxima.push_back(found);
      }
    }
    float* partSums = sums + p * static_cast<std::size_t>(levels);
    for (int32_t k = 1; k <= levels; ++k) partSums[k - 1] = levelSums[levels - k];
  }
}

void SourceTracker::LinkMaxima(int32_t nStar) {
  links_.clear();
  const double minimumReach = kLinkLevelSteps * levelStep_;
  for (const std::size_t t : open_) {
    const TrackPoint& last = tracks_[t].back();
    const double along = std::max(minimumReach, kLinkShareOfDepth * std::fabs(last.depth));
    const double growth = last.nStar > 0 ? static_cast<double>(nStar) / last.nStar : 1.0;
    const double steps = std::max(1.0, std::log(growth) / std::log(kLinkNStarGrowth));
    const double factor = std::min(std::pow(1 + kLinkShareOfDepth, steps), kLinkDepthFactorCap);
    const double down = std::max(minimumReach, (factor - 1) * std::fabs(last.depth));
    for (std::size_t i = 0; i < maxima_.size(); ++i) {
      const double x = std::fabs(maxima_[i].distance - last.distance);
      const double z = std::fabs(maxima_[i].depth - last.depth);
      if (x <= along && z <= down) links_.push_back({std::hypot(x, z), t, i});
    }
  }
  std::sort(links_.begin(), links_.end(),
            [](const Link& a, const Link& b) { return a.distance < b.distance; });
  taken_.assign(maxima_.size(), false);
  nextOpen_.clear();
  for (const Link& link : links_) {
    if (taken_[link.maximum]) continue;
    if (tracks_[link.track].back().nStar == nStar) continue;  // already extended
    taken_[link.maximum] = true;
    const Maximum& found = maxima_[link.maximum];
    tracks_[link.track].push_back(
        {nStar, found.depth, found.distance, found.gn, found.level, sections_});
    nextOpen_.push_back(link.track);
  }
  // A track missed by one section stays open for the next: a maximum can merge with a
  // ridge for one N* and close again.
  for (const std::size_t t : open_) {
    const int32_t last = tracks_[t].back().nStar;
    if (last != nStar && last == lastObserved_) nextOpen_.push_back(t);
  }
  for (std::size_t i = 0; i < maxima_.size(); ++i) {
    if (taken_[i]) continue;
    const Maximum& found = maxima_[i];
    tracks_.push_back({{nStar, found.depth, found.distance, found.gn, found.level, sections_}});
    nextOpen_.push_back(tracks_.size() - 1);
  }
  open_.swap(nextOpen_);
  lastObserved_ = nStar;
}

bool SourceTracker::ReadTrack(const Track& track, const std::vector<double>& gn,
                              bool bornEarly, bool lone, SourcePick& pick,
                              KindReadings* kinds) const {
  if (kinds) *kinds = {};
  if (track.size() < kMinTrackPoints) return false;
  const double noiseSafeN = kNoiseSafeFactor * noise_.lastSignalTerm;
  if (track.front().nStar > noiseSafeN) return false;  // born of the noise

  std::optional<std::size_t> found = FirstInteriorMaximumOf(gn, 1, kTrackValuesEqualWithin);
  if (!found) {
    // A track still rising when the noise breaks it off, or when the sections past the
    // noise are no longer looked at, peaks where it ends; one still rising at the end of
    // the sweep may rise further and says nothing.
    const bool brokenOff = track.back().nStar != lastObserved_ || cutByNoise_;
    if (!brokenOff || track.back().nStar <= noiseSafeN || !(gn.back() > gn.front())) return false;
    found = track.size() - 1;
  }
  const std::size_t peak = *found;
  const TrackPoint& atPeak = track[peak];
  // A body's maximum is there from the first few terms on; one that appears only near its
  // own peak is a side lobe of a series run past its source, or noise, or the rest of a
  // track that the noise broke.
  if (bornEarly && track.front().nStar > kLatestBirthShareOfPeak * atPeak.nStar) return false;

  double low = atPeak.depth;
  double high = atPeak.depth;
  for (std::size_t i = peak + 1; i-- > 0 && gn[i] >= kRangeShareOfPeak * gn[peak];) {
    low = std::min(low, track[i].depth);
    high = std::max(high, track[i].depth);
  }
  for (std::size_t i = peak; i < track.size() && gn[i] >= kRangeShareOfPeak * gn[peak];
       ++i) {
    low = std::min(low, track[i].depth);
    high = std::max(high, track[i].depth);
  }

  std::size_t read = peak;
  std::optional<double> unblurred;
  const double peakBlurLength =
      profileLength_ > 0 ? atPeak.nStar * atPeak.depth / profileLength_ : 0.0;
  if (lone && (atPeak.nStar > noiseSafeN || peakBlurLength < kCleanPeakBlurLength)) {
    // The noise stops the series before the track peaks. The points read with the terms
    // around the last signal term are still blurred by the series' smoothing: they lie
    // too deep by the share that a clean line source, or a compact one, would lie too
    // deep at the same N* and depth. Each point is moved up by both shares; the depth is
    // the median of their means, the range spans them all.
    std::size_t last = peak;
    while (last > 0 && track[last].nStar > noiseSafeN) --last;
    const double from =
        kBlurReadFrom * std::min<double>(noise_.lastSignalTerm, track[last].nStar);
    std::size_t first = last;
    while (first > 0 && track[first - 1].nStar >= from) --first;
    struct Reading {
      double depth;  // the geometric mean of the two
      std::size_t point;
      double asLine;
      double asCompact;
    };
    std::vector<Reading> readings;
    double asLineShallowest = HUGE_VAL;
    double asCompactDeepest = 0;
    for (std::size_t i = first; i <= last; ++i) {
      const TrackPoint& point = track[i];
      if (!(point.depth > 0) || !(profileLength_ > 0)) continue;
      const double blurLength = point.nStar * point.depth / profileLength_;
      const BlurPoint blur = BlurAt(blurLength);
      const double asLine = point.depth / blur.asLine;
      const double asCompact = point.depth / blur.asCompact;
      readings.push_back({std::sqrt(asLine * asCompact), i, asLine, asCompact});
      asLineShallowest = std::min(asLineShallowest, asLine);
      asCompactDeepest = std::max(asCompactDeepest, asCompact);
    }
    if (!readings.empty()) {
      const auto middle = readings.begin() + static_cast<std::ptrdiff_t>(readings.size() / 2);
      std::nth_element(readings.begin(), middle, readings.end(),
                       [](const Reading& a, const Reading& b) { return a.depth < b.depth; });
      unblurred = middle->depth;
      read = middle->point;
      if (kinds) *kinds = {true, middle->asLine, middle->asCompact};
      low = asLineShallowest;
      high = asCompactDeepest;
    }
  } else if (atPeak.nStar > noiseSafeN) {
    // Beside other sources the tracks are bent by them, and the lone source's blur does
    // not hold: the depth is read between the last point before the noise, still blurred
    // and so too deep, and the peak, pulled up by the noise.
    std::size_t safe = peak;
    while (safe > 0 && track[safe].nStar > noiseSafeN) --safe;
    const double safeDepth = track[safe].depth;
    if (safe < peak && safeDepth > atPeak.depth && atPeak.depth > 0) {
      const double between = std::sqrt(safeDepth * atPeak.depth);
      for (std::size_t i = safe; i <= peak; ++i) {
        if (std::fabs(track[i].depth - between) < std::fabs(track[read].depth - between)) read = i;
      }
      low = std::min(low, atPeak.depth);
      high = std::max(high, safeDepth);
    }
  }
  const TrackPoint& at = track[read];
  if (!(at.depth > 0)) return false;  // not below the surface
  pick.depth = unblurred ? *unblurred : at.depth;
  if (!unblurred && read == peak && peak > 0 && peak + 1 < track.size()) {
    // Between two swept N*: the vertex of the parabola through the peak's Gn and its
    // neighbours', the depth moved that share of the way towards the nearer neighbour.
    const double shift = ParabolaVertex(gn[peak - 1], gn[peak], gn[peak + 1]);
    const TrackPoint& toward = track[shift < 0 ? peak - 1 : peak + 1];
    pick.depth += std::fabs(shift) * (toward.depth - at.depth);
    // The neighbour may lie beyond the points within 3 % of the peak: so may the depth.
    low = std::min(low, pick.depth);
    high = std::max(high, pick.depth);
  }
  pick.distance = at.distance;
  pick.nStar = at.nStar;
  pick.gn = gn[read];
  pick.depthLow = std::max(0.0, low - levelStep_);
  pick.depthHigh = high + levelStep_;
  return true;
}

std::vector<std::size_t> SourceTracker::Listed(const std::vector<SourcePick>& candidates,
                                              double share) const {
  std::vector<std::size_t> order(candidates.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return candidates[a].gn > candidates[b].gn;
  });
  std::vector<std::size_t> listed;
  for (const std::size_t i : order) {
    const SourcePick& candidate = candidates[i];
    if (candidate.gn < share * candidates[order.front()].gn) break;
    const bool known = std::any_of(listed.begin(), listed.end(), [&](std::size_t j) {
      const SourcePick& p = candidates[j];
      const double reach = kSameSourceShare * std::max(p.depth, candidate.depth);
      return std::fabs(p.depth - candidate.depth) <= reach &&
             std::fabs(p.distance - candidate.distance) <= reach;
    });
    if (!known) listed.push_back(i);
  }
  return listed;
}

double SourceTracker::BestKindMisfit(double x0, double around, bool compact) const {
  return BestFitOfKind(anomaly_, x0, around, compact, kKindFitReach).misfit;
}

SourceTracker::KindFit SourceTracker::FitKind(const std::vector<double>& anomaly, double x0,
                                              double depth, bool compact, double reach) const {
  // Least squares of A k(x) + a + b (x - x0) over the points within four depths of x0,
  // k(x) = depth / r^2 for a line source and depth / r^3 for a compact one, r the
  // distance from (x0, depth); the mean squared residual.
  KindFit fit;
  fit.depth = depth;
  fit.compact = compact;
  const std::size_t m = anomaly.size() > 0 ? anomaly.size() - 1 : 0;
  if (m < 3 || !(depth > 0) || !(columnStep_ > 0)) return fit;
  double normal[3][3] = {};
  double right[3] = {};
  double squares = 0;
  double count = 0;
  for (std::size_t i = 1; i <= m; ++i) {
    const double x = xMin_ + static_cast<double>(i - 1) * columnStep_ - x0;
    if (std::fabs(x) > reach * depth) continue;
    const double k = KindShape(x, depth, compact);
    const double f[3] = {k, 1.0, x};
    const double v = anomaly[i];
    for (int a = 0; a < 3; ++a) {
      for (int b = 0; b < 3; ++b) normal[a][b] += f[a] * f[b];
      right[a] += f[a] * v;
    }
    squares += v * v;
    count += 1;
  }
  if (count < 6) return fit;
  // Cramer's rule; the residual is squares - c . right for the solution c.
  auto det = [](const double q[3][3]) {
    return q[0][0] * (q[1][1] * q[2][2] - q[1][2] * q[2][1]) -
           q[0][1] * (q[1][0] * q[2][2] - q[1][2] * q[2][0]) +
           q[0][2] * (q[1][0] * q[2][1] - q[1][1] * q[2][0]);
  };
  const double whole = det(normal);
  if (!(std::fabs(whole) > 0)) return fit;
  double fitted = 0;
  for (int a = 0; a < 3; ++a) {
    double q[3][3];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) q[i][j] = j == a ? right[i] : normal[i][j];
    }
    const double c = det(q) / whole;
    if (a == 0) fit.amplitude = c;
    fitted += c * right[a];
  }
  fit.misfit = (squares - fitted) / count;
  fit.peak = fit.amplitude / (compact ? depth * depth : depth);
  return fit;
}

SourceTracker::KindFit SourceTracker::BestFitOfKind(const std::vector<double>& anomaly,
                                                    double x0, double around,
                                                    bool compact, double reach) const {
  // Golden-section search of the depth between half and twice `around`.
  constexpr double kGolden = 0.6180339887498949;
  double a = 0.5 * around;
  double b = 2.0 * around;
  double c = b - kGolden * (b - a);
  double d = a + kGolden * (b - a);
  KindFit fc = FitKind(anomaly, x0, c, compact, reach);
  KindFit fd = FitKind(anomaly, x0, d, compact, reach);
  for (int step = 0; step < kKindFitSteps; ++step) {
    if (fc.misfit < fd.misfit) {
      b = d;
      d = c;
      fd = fc;
      c = b - kGolden * (b - a);
      fc = FitKind(anomaly, x0, c, compact, reach);
    } else {
      a = c;
      c = d;
      fc = fd;
      d = a + kGolden * (b - a);
      fd = FitKind(anomaly, x0, d, compact, reach);
    }
  }
  return fc.misfit < fd.misfit ? fc : fd;
}

SourceTracker::KindFit SourceTracker::BestFit(const std::vector<double>& anomaly, double x0,
                                              double around, double reach) const {
  const KindFit line = BestFitOfKind(anomaly, x0, around, false, reach);
  const KindFit compact = BestFitOfKind(anomaly, x0, around, true, reach);
  return compact.misfit < line.misfit ? compact : line;
}

std::vector<double> SourceTracker::LocalGn(const Track& track,
                                           const std::vector<double>& bounds) const {
  const std::size_t parts = partCentre_.size();
  std::vector<double> gn(track.size());
  for (std::size_t i = 0; i < track.size(); ++i) {
    const TrackPoint& point = track[i];
    // The part of the profile around this point: between the bounds either side of it.
    const auto upper = std::upper_bound(bounds.begin(), bounds.end(), point.distance);
    const double from = upper == bounds.begin() ? -HUGE_VAL : *(upper - 1);
    const double to = upper == bounds.end() ? HUGE_VAL : *upper;
    const float* sums =
        partSums_[point.section].data() + static_cast<std::size_t>(point.level - 1);
    double whole = 0, wholeCount = 0, local = 0, localCount = 0;
    for (std::size_t p = 0; p < parts; ++p) {
      const double count = partFirst_[p + 1] - partFirst_[p];
      const float sum = sums[p * static_cast<std::size_t>(levels_)];
      whole += sum;
      wholeCount += count;
      if (partCentre_[p] >= from && partCentre_[p] < to) {
        local += sum;
        localCount += count;
      }
    }
    const bool usable = local > 0 && localCount > 0 && whole > 0;
    gn[i] = usable ? point.gn * (whole / wholeCount) / (local / localCount) : point.gn;
  }
  return gn;
}

std::vector<SourcePick> SourceTracker::SectionPicks() const {
  std::vector<SourcePick> candidates;
  std::vector<SourcePick> splitting;
  std::vector<double> gn;
  for (const Track& track : tracks_) {
    gn.resize(track.size());
    for (std::size_t i = 0; i < track.size(); ++i) gn[i] = track[i].gn;
    SourcePick pick;
    if (ReadTrack(track, gn, false, false, pick) && !NearShown(pick)) candidates.push_back(pick);
    if (ReadTrack(track, gn, true, false, pick) && !NearShown(pick)) splitting.push_back(pick);
  }
  if (candidates.empty()) return {};
  std::vector<SourcePick> listed;
  const std::vector<std::size_t> splitters = Listed(splitting, kSplittingShareOfStrongest);
  if (splitters.size() < 2) {
    // One source stands out: its track is read as a lone source's. Where the noise
    // leaves two readings, the line's and the compact source's, the kind whose anomaly
    // fits the profile better around the pick gives the depth.
    candidates.clear();
    std::vector<KindReadings> kinds;
    for (const Track& track : tracks_) {
      gn.resize(track.size());
      for (std::size_t i = 0; i < track.size(); ++i) gn[i] = track[i].gn;
      SourcePick pick;
      KindReadings readings;
      if (ReadTrack(track, gn, false, true, pick, &readings) && !NearShown(pick)) {
        candidates.push_back(pick);
        kinds.push_back(readings);
      }
    }
    for (const std::size_t i : Listed(candidates, kListedShareOfStrongest)) {
      SourcePick pick = candidates[i];
      const KindReadings& k = kinds[i];
      if (k.valid) {
        const bool line = BestKindMisfit(pick.distance, k.asLine, false) <
                          BestKindMisfit(pick.distance, k.asCompact, true);
        pick.depth = line ? k.asLine : k.asCompact;
      }
      listed.push_back(pick);
    }
    return listed;
  }

  // Each source's part of the profile reaches halfway to its neighbours.
  std::vector<double> places;
  for (const std::size_t i : splitters) places.push_back(splitting[i].distance);
  std::sort(places.begin(), places.end());
  std::vector<double> bounds;
  for (std::size_t i = 1; i < places.size(); ++i) {
    bounds.push_back(0.5 * (places[i - 1] + places[i]));
  }
  candidates.clear();
  for (const Track& track : tracks_) {
    SourcePick pick;
    if (ReadTrack(track, LocalGn(track, bounds), false, false, pick) && !NearShown(pick)) {
      candidates.push_back(pick);
    }
  }
  for (const std::size_t i : Listed(candidates, kListedShareOfStrongest)) {
    listed.push_back(candidates[i]);
  }
  return listed;
}

bool SourceTracker::NearShown(const SourcePick& pick) const {
  if (!shown_) return false;
  const double apart = std::fabs(pick.distance - shown_->distance);
  return apart < kHiddenApartDepths * std::max(pick.depth, shown_->depth);
}

std::vector<SourcePick> SourceTracker::Picks() const {
  std::vector<SourcePick> listed = SectionPicks();
  // Too few sections before the noise to follow a body through: finer ones are computed,
  // only then, as they cost several times the rest of the picking.
  if (listed.empty() && looksForHidden_ && !denser_) {
    std::optional<std::vector<SourcePick>> denser = DenserPicks();
    if (denser && !denser->empty()) return *denser;
  }
  // The tracker of a sweep with a field taken away gives what its sections read.
  if (!looksForHidden_) return listed;
  // Bodies below the sweep's sections: deeper ones are read too, and the fit decides.
  if (!denser_) {
    if (std::optional<std::vector<SourcePick>> deeper = DeeperPicks(listed)) {
      listed.insert(listed.end(), deeper->begin(), deeper->end());
    }
  }
  // The noise of one value, from that of one raw term.
  const double points = static_cast<double>(std::max<std::size_t>(anomaly_.size(), 2) - 2);
  // No fit is taken as finer than the last digits of the values the profile spans: with
  // the trend between its ends taken away, a profile of a trend alone leaves those digits.
  const double pointNoise =
      std::max(noise_.termNoise * std::sqrt(0.5 * points), kTrendFloorShare * trendRange_);
  const RefinementProfile profile{&anomaly_, xMin_, columnStep_, pointNoise, levelStep_, threads_};
  // Below a shallower body its series outweighs a deeper neighbour on every level, so that
  // one has no maximum of its own: a lone source may hide another.
  if (listed.size() == 1) {
    if (const std::optional<SourcePick> hidden = HiddenSource(listed.front())) {
      listed.push_back(*hidden);
    }
  }
  offeredReadings_ = !listed.empty();
  std::vector<SourcePick> refined = RefineSources(listed, profile);
  for (SourcePick& pick : refined) {
    if (pick.nStar == 0) NameFromNearestMaximum(pick);
  }
  return refined;
}

void SourceTracker::NameFromNearestMaximum(SourcePick& pick) const {
  // In units of the source's depth, so that a deep source looks as far as a shallow one.
  const double unit = std::max(pick.depth, levelStep_);
  double nearest = HUGE_VAL;
  for (const Track& track : tracks_) {
    for (const TrackPoint& point : track) {
      const double dx = (point.distance - pick.distance) / unit;
      const double dz = (point.depth - pick.depth) / unit;
      const double apart = dx * dx + dz * dz;
      if (apart < nearest) {
        nearest = apart;
        pick.nStar = point.nStar;
        pick.gn = point.gn;
        pick.sectionDepth = point.depth;
        pick.sectionDistance = point.distance;
      }
    }
  }
}

std::vector<SourcePick> PickSources(ProfileData& profile, SectionData& section,
                                    const SweepResults& results) {
  SourceTracker tracker;
  for (std::size_t s = 1; s < results.SweptN.size(); ++s) {
    const auto nStar = static_cast<int32_t>(results.SweptN[s]);
    if (nStar < kFirstUsefulNStar) continue;
    const bool wanted = tracker.Wants(nStar);
    if (wanted) ComputeTngField(profile, section, nStar);
    // One past the noise tells the tracker where it stopped.
    tracker.Observe(profile, section, nStar);
    if (!wanted) break;
  }
  if (results.SweptN.size() > 1) ComputeTngField(profile, section, results.NCurrent);
  return tracker.Picks();
}

}  // namespace quilmar
