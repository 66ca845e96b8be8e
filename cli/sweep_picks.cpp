// The sweep's picks, by the summary's rules.
#include "cli/sweep_picks.h"

namespace quilmar {

namespace {

// Points and levels count from 1; point 0 means no peak is held. The profile's ends are tested
// before the levels, so a peak at point 1 on the deepest level gives FirstPoint.
PeakEdge EdgeOf(const TngSession& session, const SectionPeak& peak) {
  if (peak.point == 0) return PeakEdge::Unknown;
  if (peak.point == 1) return PeakEdge::FirstPoint;
  if (peak.point == session.PointCount) return PeakEdge::LastPoint;
  if (peak.level == session.DepthLevelCount) return PeakEdge::DeepestLevel;
  if (peak.level == 1) return PeakEdge::ShallowestLevel;
  return PeakEdge::Inside;
}

SweepPick PickAt(const TngSession& session, const SectionPeaks& peaks, int32_t s) {
  SweepPick pick;
  pick.nStar = static_cast<int32_t>(session.SweptN[s]);
  pick.gnMax = session.GnMaxByN[s];
  // Flips the sign; adding 0.0 turns the -0.0 that a depth of 0 would give into plain 0.
  pick.depth = -session.DepthOfGnMaxByN[s] + 0.0;
  // Peaks are keyed by N*, not by the index s; without one, point, x and edge keep their defaults.
  const auto found = peaks.find(pick.nStar);
  if (found != peaks.end() && found->second.point != 0) {
    pick.point = found->second.point;
    pick.x = PointDistance(session, pick.point);
    pick.edge = EdgeOf(session, found->second);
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

SweepPicks PicksOfSweep(const TngSession& session, const SectionPeaks& peaks) {
  SweepPicks picks;
  const std::optional<int32_t> first = FirstInteriorMaximum(session.GnMaxByN);
  if (!first) return picks;
  picks.firstInteriorMaximum = PickAt(session, peaks, *first);
  const PeakEdge edge = picks.firstInteriorMaximum->edge;
  // A second pick is sought only when the first is known to lie on an edge, so Unknown does not
  // count. With the first at index 3 the search starts at 4.
  if (edge != PeakEdge::Inside && edge != PeakEdge::Unknown) {
    if (const std::optional<int32_t> inside = FirstMaximumInsideSection(session, peaks, *first + 1)) {
      picks.nextInsideSection = PickAt(session, peaks, *inside);
    }
  }
  return picks;
}

}  // namespace quilmar
