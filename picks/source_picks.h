// Sources read from a sweep over N*: the closed maxima of Gn followed from one N* to the
// next, each read where its own Gn peaks.
//
// A closed maximum is a node of a section whose Gn exceeds that of its eight neighbours,
// away from the section's edges. From one swept N* to the next, each maximum is linked
// to the nearest one of the previous section within max(3 level steps, 20 % of its
// depth), in depth and in distance alike; a chain of such links is a track. A body gives
// one track, and its Gn rises with N* while the series sharpens the body's field and
// falls once the terms run past it: a source is read at the first interior maximum of
// its track's Gn (it must rise into it and fall by 1 % on both sides), so two bodies give
// two sources, each at its own N*. The depth is moved towards the neighbouring N* by the
// vertex of the parabola through the peak's Gn and theirs.
//
// Noise feeds the highest terms of the series. The raw sine coefficients of the
// detrended anomaly fall with n until they reach the level of the noise (estimated from
// the upper half of the terms); the first term at which three in a row stay within three
// times that level is the last signal term n_s. Beyond about 1.2 n_s the terms that
// decide Gn are noise, which pulls the maxima upward. Tracks that begin only beyond
// 1.2 n_s are noise, and N* beyond 2 n_s are not looked at.
//
// A track that peaks later than 1.2 n_s, or so early that its peak cannot be a clean
// source's (N* depth / L below 3.5), is read from its points between 0.8 n_s and 1.2 n_s
// (0.8 and 1 times its peak's N* when that comes first). Those are still blurred by the series' smoothing and lie too deep, by a share that
// depends on N* depth / L and was measured on clean line and compact sources; each point
// is moved up by both shares. The reading at the median of the means gives the N* and
// Gn; its depth is that of the kind whose anomaly, its depth sought between half and
// twice that kind's reading, fits the detrended profile within four depths of the pick
// better (with a linear background, by least squares). This holds for the one source
// that stands out on a profile. Where several do, each bends the others'
// tracks, and such a track is read instead between the depth at 1.2 n_s (too deep) and
// the depth at its peak (too shallow), at the N* whose depth lies nearest their
// geometric mean.
//
// The depth range spans the depths of the track wherever its Gn lies within 3 % of its
// peak (for a lone noise-limited source: the depths as a line and as a compact source of
// every point read), both depths of a bracketed reading, the depth read between two N*,
// and one level step on either side.
// Sources weaker than half the strongest, or within 15 % of its depth of a stronger one,
// are not listed.
//
// Below a shallower body its series outweighs a deeper neighbour's field on every level,
// so that one has no maximum of its own. When one source is listed, its anomaly (line or
// compact source, whichever fits better within one depth of it, with a linear background)
// is taken from the profile, and a few sections of what is left (N* up to twice its own
// n_s) are followed by a tracker that passes over what lies within 1.5 depths of the
// first source. Its strongest source is listed second, marked besideFirst, when its
// fitted anomaly peaks above five times the noise of a point and 15 % of the first's.
//
// The listed sources are then placed by a fit of simple bodies seeded by these readings
// (picks/source_refinement.h); the N* and Gn stay the sections'.
//
// The sections are those of the sweep; this only reads them. Units: metres; depth
// positive down; distance as the section places its columns, XMin + (j - 1) L / (M - 1),
// with both refined between nodes by a parabola through the maximum and its neighbours.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/profile_data.h"
#include "engine/section_data.h"

namespace quilmar {

struct SweepResults;

// What kind of simple body the profile shows a source to be: a horizontal cylinder (a line
// source), a compact body (a sphere), a contact (a slab's edge), a prism (a 2-D block too
// wide or tall to be a cylinder), or none of these when no such body fits the profile
// within its noise.
enum class SourceKind : uint8_t { None, Cylinder, Compact, Contact, Prism };

// "cylinder", "compact", "contact", "prism" or "none", as the outputs write it.
const char* SourceKindName(SourceKind kind);

struct SourcePick;
// True for the kinds whose top and bottom are given: a contact and a prism.
bool HasSlab(const SourcePick& pick);

struct SourcePick {
  double depth = 0;      // metres, positive down
  double depthLow = 0;   // the range the depth is given within, metres
  double depthHigh = 0;
  double distance = 0;   // x along the profile, metres
  int32_t nStar = 0;     // the N* whose section's maximum the source was read from;
                         // moved up by the blur when the noise limits the reading
  double gn = 0;         // Gn of that maximum at that N*
  // Read from a sweep of the profile with the first source's field taken away, not from
  // the sweep's own sections: nStar and gn are that sweep's.
  bool besideFirst = false;
  // The depth and distance the sections read, before the fit refined them.
  double sectionDepth = 0;
  double sectionDistance = 0;
  SourceKind kind = SourceKind::None;
  // A contact's slab at its edge, or a prism: the depths of its top and bottom (0 for
  // other kinds).
  double top = 0;
  double bottom = 0;
  // Read from sections the picks computed down to this depth, below the sweep's end
  // depth (0: from the sweep's own sections, or sections as deep).
  double readBelowSweepTo = 0;
};

// What the raw sine terms of the detrended anomaly say about its noise.
struct SeriesNoise {
  double termNoise = 0;        // noise of one raw coefficient B_n, mGal (0: none seen)
  int32_t lastSignalTerm = 0;  // n_s: the terms from here on are within the noise
};

// From ProfileValues and PointCount as the sweep left them (the detrended anomaly).
SeriesNoise EstimateSeriesNoise(const ProfileData& profile);

// Follows the closed maxima through the sections of one sweep.
class SourceTracker {
 public:
  // Takes the section now held, that of nStar, computed by ComputeTngField during or
  // after a sweep of that profile. Call in ascending N*: an N* not above the last one taken is
  // passed over, and so is one past the noise (see Wants), whose section is not read; it
  // tells the tracker that the sweep went on beyond what it follows. The first call
  // after Reset measures the noise from the profile's detrended anomaly. A large section
  // is read on as many threads as its kernel may use (its ComputeThreads).
  void Observe(const ProfileData& profile, const SectionData& section, int32_t nStar);

  // The sources found so far, the one that explains most of the profile first.
  std::vector<SourcePick> Picks() const;

  // True when the last Picks() had readings to offer the fit (the sweep's sections', or
  // its own further ones'), whether or not the fit found that the profile needs them:
  // with none listed, the readings were all within the noise.
  bool NamesReadings() const { return offeredReadings_; }

  // Forgets every track, for the next sweep.
  void Reset();

  // True when the section of nStar would be looked at: N* of 3 or more, before the noise.
  bool Wants(int32_t nStar) const;

  // Tells the tracker that its sections went on past the noise, without reading one: a
  // track still rising where the noise cuts it is then read as one the noise broke off.
  // For the picks' own further sections, which stop at the last N* they need.
  void ObservePastTheNoise(const ProfileData& profile, const SectionData& section);

  // The noise measured from the last sweep's profile (none before its first section).
  const SeriesNoise& Noise() const { return noise_; }

 private:
  struct TrackPoint {
    int32_t nStar = 0;
    double depth = 0;
    double distance = 0;
    double gn = 0;
    int32_t level = 0;            // 1..K
    std::size_t section = 0;      // index of the section looked at
  };
  struct Maximum {
    double depth = 0;
    double distance = 0;
    double gn = 0;
    int32_t level = 0;
  };
  using Track = std::vector<TrackPoint>;

  // What one pass over a section's rows uses, reused from one section to the next.
  struct PassScratch {
    std::vector<float> levelSums;  // one part's, by entry
    std::vector<uint8_t> closed;   // one row's closed maxima, by entry
  };
  // The section's closed maxima into maxima_, and its level sums over the parts.
  void ReadSection(const ProfileData& profile, const SectionData& section);
  // One pass over the rows of parts [firstPart, endPart): the closed maxima of their
  // points, in order of point and level entry, appended to `maxima`, and the level sums
  // of those parts into `sums` (laid out as partSums_).
  void PassOverParts(const ProfileData& profile, const SectionData& section,
                     std::size_t firstPart, std::size_t endPart, std::vector<Maximum>& maxima,
                     float* sums, PassScratch& scratch) const;
  void LinkMaxima(int32_t nStar);
  // Reads a track whose point i has the Gn gn[i]; false when it names no source. With
  // bornEarly, only a track that exists well before its peak does. With lone, the track
  // is that of the one source that stands out, and a noise-limited one is read by the
  // blur of a lone source.
  // The two depths of a lone noise-limited reading: as a line and as a compact source.
  struct KindReadings {
    bool valid = false;
    double asLine = 0;
    double asCompact = 0;
  };
  bool ReadTrack(const Track& track, const std::vector<double>& gn, bool bornEarly, bool lone,
                 SourcePick& pick, KindReadings* kinds = nullptr) const;
  // The candidates listed, strongest first, as indices.
  std::vector<std::size_t> Listed(const std::vector<SourcePick>& candidates, double share) const;
  // How well a line (or compact) source near x0 fits the detrended anomaly around it with
  // a linear background: the least mean squared residual over depths from half to twice
  // `around`.
  double BestKindMisfit(double x0, double around, bool compact) const;
  // Gn of each point of the track normalised by the mean of its level over [from, to)
  // instead of the whole profile.
  std::vector<double> LocalGn(const Track& track, const std::vector<double>& bounds) const;
  // The sources read from the sections observed.
  std::vector<SourcePick> SectionPicks() const;

  // A kind's anomaly A k(x) fitted with a linear background around x0 to `anomaly`
  // (1-based) over `reach` depths either side; peak is A k at x0, in mGal.
  struct KindFit {
    double misfit = HUGE_VAL;
    double depth = 0;
    double amplitude = 0;
    double peak = 0;
    bool compact = false;
  };
  KindFit FitKind(const std::vector<double>& anomaly, double x0, double depth, bool compact,
                  double reach) const;
  // The better kind, its depth sought between half and twice `around`.
  KindFit BestFit(const std::vector<double>& anomaly, double x0, double around,
                  double reach) const;
  KindFit BestFitOfKind(const std::vector<double>& anomaly, double x0, double around,
                        bool compact, double reach) const;
  // A source beside `first` that the first one's field hides: read from a sweep of the
  // profile with that field taken away, when it stands clear of the first and of the noise.
  std::optional<SourcePick> HiddenSource(const SourcePick& first) const;
  // The sources read from sections of this profile at a finer step of N*, when the sweep's
  // own step left too few before the noise to follow a body through (asked only when the
  // sweep's own sections name none); none otherwise.
  std::optional<std::vector<SourcePick>> DenserPicks() const;
  // The readings of sections reaching below the sweep's, when the sweep's own name none
  // or name them near its bottom (picks/deeper_sections.cpp); none otherwise.
  std::optional<std::vector<SourcePick>> DeeperPicks(const std::vector<SourcePick>& listed) const;
  // A source the fit found where the sections read none (at the largest residual): the
  // N*, Gn and place of the closed maximum of the sections looked at nearest to it.
  void NameFromNearestMaximum(SourcePick& pick) const;
  // True when the pick lies too near the source whose field was taken away to be another.
  bool NearShown(const SourcePick& pick) const;

  bool measured_ = false;
  mutable bool offeredReadings_ = false;  // what the last Picks() offered the fit
  bool looksForHidden_ = true;  // false for the tracker of a sweep with a field taken away
  bool denser_ = false;  // true for the tracker of the finer sections of DenserPicks
  std::optional<SourcePick> shown_;  // the source whose field that sweep took away
  // What the sweep of the profile with a source's field taken away needs of this sweep,
  // beside the anomaly: its levels (z of level k at index k) and the section's shape.
  std::vector<double> depthLevels_;
  SectionShape shape_;
  std::vector<int32_t> offered_;  // the N* looked at, and the first one past the noise
  SeriesNoise noise_;
  double levelStep_ = 0;  // metres between two depth levels
  double trendRange_ = 0;  // mGal: how far the trend taken away rises between the ends
  double profileLength_ = 0;  // metres
  int32_t pointCount_ = 0;
  int32_t threads_ = 1;       // that the sweep's kernel may use
  double xMin_ = 0;           // metres, the first point
  double xMax_ = 0;           // metres, the last point
  double columnStep_ = 0;     // metres between two points
  std::vector<double> anomaly_;  // the detrended anomaly, 1-based, as the sweep left it
  int32_t lastObserved_ = 0;  // the N* of the last section looked at
  bool cutByNoise_ = false;   // an N* past the noise was offered: the tracks stop there
  // Each section's levels summed over parts of the profile: part p holds the points
  // partFirst_[p] .. partFirst_[p + 1] - 1 (1-based), centred at partCentre_[p]; entry
  // p * K + k - 1 of partSums_[section] is the sum of Gn over part p at level k, so that
  // each part's sums are written together. Entries past the sections looked at are
  // buffers kept from an earlier sweep.
  int32_t levels_ = 0;
  std::vector<int32_t> partFirst_;
  std::vector<double> partCentre_;
  std::vector<std::vector<float>> partSums_;
  std::vector<Track> tracks_;
  std::vector<std::size_t> open_;  // tracks extended by the last section observed
  std::size_t sections_ = 0;       // sections looked at
  // Scratch reused from one section to the next: one per thread of the pass, and the
  // maxima of each chunk of parts, joined in order.
  std::vector<PassScratch> scratch_;
  std::vector<std::vector<Maximum>> chunkMaxima_;
  std::vector<Maximum> maxima_;
  std::vector<std::size_t> nextOpen_;
  std::vector<bool> taken_;
  struct Link {
    double distance;
    std::size_t track;
    std::size_t maximum;
  };
  std::vector<Link> links_;
};

// After a complete sweep: computes the sections of the swept N* that lie before the noise,
// follows them, and puts back the section of NCurrent. For callers that did not observe
// the sweep as it ran (from a session: PickSources(s.Profile(), s.Section(), s.Results())).
std::vector<SourcePick> PickSources(ProfileData& profile, SectionData& section,
                                    const SweepResults& results);

}  // namespace quilmar
