// The sweep's picks, by the summary's rules.
#include "report/sweep_picks.h"

namespace quilmar {

namespace {

// Reads up to two picks out of a finished sweep: the first interior maximum and, when that one
// peaks on an edge, the next that peaks inside. Maxima are found as entries of the results'
// series; PickAt turns an entry into its N* and looks up the section's peak by that number, not by
// the entry. Where no peak was located, the pick keeps its value and depth, and its edge stays
// Unknown.
PeakEdge EdgeOf(const ProfileData& profile, const SectionData& section, const SectionPeak& peak) {
  if (peak.point == 0) return PeakEdge::Unknown;
  // Profile ends are tested before levels, so a peak at point 1 on the deepest level is
  // FirstPoint; the summary's warnings choose in the same order.
  if (peak.point == 1) return PeakEdge::FirstPoint;
  if (peak.point == profile.PointCount) return PeakEdge::LastPoint;
  if (peak.level == section.DepthLevelCount) return PeakEdge::DeepestLevel;
  if (peak.level == 1) return PeakEdge::ShallowestLevel;
  return PeakEdge::Inside;
}

SweepPick PickAt(const ProfileData& profile, const SectionData& section,
                 const SweepResults& results, const SectionPeaks& peaks, int32_t s) {
  SweepPick pick;
  pick.nStar = static_cast<int32_t>(results.SweptN[s]);
  pick.gnMax = results.GnMaxByN[s];
  // The sign flips to make depth positive down, and adding 0.0 turns a negated zero into plain 0.
  pick.depth = -results.DepthOfGnMaxByN[s] + 0.0;
  const auto found = peaks.find(pick.nStar);
  if (found != peaks.end() && found->second.point != 0) {
    pick.point = found->second.point;
    pick.x = PointDistance(profile, pick.point);
    const auto index = static_cast<std::size_t>(pick.point);
    // ProfileX is indexed by the 1-based point itself; when it has no such entry, the evenly
    // spaced x stands in.
    pick.stationX = index < profile.ProfileX.size() ? profile.ProfileX[index] : pick.x;
    pick.edge = EdgeOf(profile, section, found->second);
  }
  return pick;
}

}  // namespace

const char* PeakEdgeName(PeakEdge edge) {
  switch (edge) {
    case PeakEdge::Inside: return "inside";
    case PeakEdge::FirstPoint: return "first_point";
    case PeakEdge::LastPoint: return "last_point";
    case PeakEdge::DeepestLevel: return "deepest_level";
    case PeakEdge::ShallowestLevel: return "shallowest_level";
    case PeakEdge::Unknown: break;
  }
  return "unknown";
}

SweepPicks PicksOfSweep(const ProfileData& profile, const SectionData& section,
                        const SweepResults& results, const SectionPeaks& peaks) {
  SweepPicks picks;
  const std::optional<int32_t> first = FirstInteriorMaximum(results.GnMaxByN);
  if (!first) return picks;
  picks.firstInteriorMaximum = PickAt(profile, section, results, peaks, *first);
  const PeakEdge edge = picks.firstInteriorMaximum->edge;
  // Unknown starts no second search: without a located peak nothing shows that the first lies on
  // an edge.
  if (edge != PeakEdge::Inside && edge != PeakEdge::Unknown) {
    if (const std::optional<int32_t> inside =
            FirstMaximumInsideSection(profile, section, results, peaks, *first + 1)) {
      picks.nextInsideSection = PickAt(profile, section, results, peaks, *inside);
    }
  }
  return picks;
}

}  // namespace quilmar
