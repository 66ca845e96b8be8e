// Placing the labels of a section figure's marks.
#include "display/mark_labels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace quilmar {

namespace {

// The eight places beside a mark, in the order they are preferred: the four corners
// first, as a reader looks for a label above right of its mark.
enum class Side { RightAbove, LeftAbove, RightBelow, LeftBelow, Right, Left, Above, Below };
constexpr Side kSides[] = {Side::RightAbove, Side::LeftAbove, Side::RightBelow, Side::LeftBelow,
                           Side::Right,      Side::Left,      Side::Above,      Side::Below};

struct Shares {
  double sightReach = 1.6;   // radii from the centre to the cross's ends
  double labelOffset = 1.9;  // radii from the centre to a label's near edge
  double cornerRise = 0.9;   // radii between the centre and a corner label's baseline
  double capReach = 0.7;     // radii of the range bar's caps either side
};
constexpr Shares kShares;
// Far more lines than any figure's plot is high or wide.
constexpr double kMostSteps = 10000;

// A place `steps` lines away from the mark's side, each step further out.
LabelBox PlaceAt(const MarkToLabel& mark, const MarkSizes& sizes, Side side, int steps) {
  const double w = mark.labelWidth;
  const double h = sizes.line;
  const double off = steps * h;
  const double right = mark.x + kShares.labelOffset * sizes.radius;
  const double left = mark.x - kShares.labelOffset * sizes.radius - w;
  const double above = mark.y - kShares.cornerRise * sizes.radius - sizes.ascent;
  const double below = mark.y + kShares.cornerRise * sizes.radius;
  // Above and below the cross, clear of its halo.
  const double overCross = kShares.sightReach * sizes.radius + h / 8;
  switch (side) {
    case Side::RightAbove: return {right, above - off, right + w, above - off + h};
    case Side::LeftAbove: return {left, above - off, left + w, above - off + h};
    case Side::RightBelow: return {right, below + off, right + w, below + off + h};
    case Side::LeftBelow: return {left, below + off, left + w, below + off + h};
    case Side::Right: return {right + off, mark.y - h / 2, right + off + w, mark.y + h / 2};
    case Side::Left: return {left - off, mark.y - h / 2, left - off + w, mark.y + h / 2};
    case Side::Above:
      return {mark.x - w / 2, mark.y - overCross - h - off, mark.x + w / 2,
              mark.y - overCross - off};
    case Side::Below:
      return {mark.x - w / 2, mark.y + overCross + off, mark.x + w / 2,
              mark.y + overCross + h + off};
  }
  return {};
}

// `box` moved the least way that puts it inside `area` (its left and top edges kept in
// where it is larger).
LabelBox InsideOf(LabelBox box, const LabelBox& area) {
  const double w = box.Width();
  const double h = box.Height();
  box.left = std::max(std::min(box.left, area.right - w), area.left);
  box.top = std::max(std::min(box.top, area.bottom - h), area.top);
  box.right = box.left + w;
  box.bottom = box.top + h;
  return box;
}

double DistanceTo(const LabelBox& box, double x, double y) {
  const double dx = std::max({box.left - x, 0.0, x - box.right});
  const double dy = std::max({box.top - y, 0.0, y - box.bottom});
  return std::hypot(dx, dy);
}

double OverlapArea(const LabelBox& a, const LabelBox& b) {
  const double w = std::min(a.right, b.right) - std::max(a.left, b.left);
  const double h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}

// True when the segment from (x0, y0) to (x1, y1) passes through `box` (Liang-Barsky).
bool SegmentCrosses(double x0, double y0, double x1, double y1, const LabelBox& box) {
  double from = 0;
  double to = 1;
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {x0 - box.left, box.right - x0, y0 - box.top, box.bottom - y0};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0) {
      from = std::max(from, t);
    } else {
      to = std::min(to, t);
    }
    if (from > to) return false;
  }
  return true;
}

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// True when two segments cross (touching ends do not count).
bool SegmentsCross(const LabelPlace& a, const LabelPlace& b) {
  const double rx = a.leaderToX - a.leaderFromX;
  const double ry = a.leaderToY - a.leaderFromY;
  const double sx = b.leaderToX - b.leaderFromX;
  const double sy = b.leaderToY - b.leaderFromY;
  const double denominator = Cross(rx, ry, sx, sy);
  if (denominator == 0) return false;
  const double qx = b.leaderFromX - a.leaderFromX;
  const double qy = b.leaderFromY - a.leaderFromY;
  const double t = Cross(qx, qy, sx, sy) / denominator;
  const double u = Cross(qx, qy, rx, ry) / denominator;
  return t > 0 && t < 1 && u > 0 && u < 1;
}

// The line from the mark's ring to the nearest point of the label.
void TieToMark(LabelPlace& place, const MarkToLabel& mark, const MarkSizes& sizes) {
  const double endX = std::clamp(mark.x, place.box.left, place.box.right);
  const double endY = std::clamp(mark.y, place.box.top, place.box.bottom);
  const double length = std::hypot(endX - mark.x, endY - mark.y);
  place.leader = length > kShares.sightReach * sizes.radius;
  if (!place.leader) return;
  place.leaderFromX = mark.x + (endX - mark.x) * sizes.radius / length;
  place.leaderFromY = mark.y + (endY - mark.y) * sizes.radius / length;
  place.leaderToX = endX;
  place.leaderToY = endY;
}

class Placer {
 public:
  Placer(const std::vector<MarkToLabel>& marks, const MarkSizes& sizes, const LabelBox& plot)
      : marks_(marks), sizes_(sizes), plot_(plot) {
    for (const MarkToLabel& mark : marks) footprints_.push_back(MarkFootprint(mark, sizes));
  }

  std::vector<LabelPlace> Places() {
    std::vector<LabelPlace> places(marks_.size());
    for (std::size_t i = 0; i < marks_.size(); ++i) {
      if (marks_[i].labelWidth <= 0) continue;
      places[i] = Place(i);
      placed_.push_back(places[i]);
    }
    return places;
  }

 private:
  // Two marks this close mark one place: either label names it.
  bool SamePlace(std::size_t i, std::size_t j) const {
    return std::hypot(marks_[i].x - marks_[j].x, marks_[i].y - marks_[j].y) <= sizes_.radius;
  }

  // Each step puts a place a line further out: past the plot's extent none is inside it.
  // A line of no height gives one place a side; the steps are bounded, as a line of
  // almost no height would take more of them than an int counts.
  int FarthestStep() const {
    const double steps =
        sizes_.line > 0 ? std::max(plot_.Width(), plot_.Height()) / sizes_.line : 0.0;
    return steps > 0 ? static_cast<int>(std::ceil(std::min(steps, kMostSteps))) : 0;
  }

  LabelPlace Place(std::size_t i) const {
    const int farthest = FarthestStep();
    for (int steps = 0; steps <= farthest; ++steps) {
      for (const Side side : kSides) {
        LabelPlace place = Candidate(i, PlaceAt(marks_[i], sizes_, side, steps));
        if (steps == 0) place.leader = false;
        if (Free(i, place)) return place;
      }
    }
    return LeastCovering(i, farthest);
  }

  LabelPlace Candidate(std::size_t i, const LabelBox& box) const {
    LabelPlace place;
    place.labelled = true;
    place.box = box;
    TieToMark(place, marks_[i], sizes_);
    return place;
  }

  bool Free(std::size_t i, const LabelPlace& place) const {
    const LabelBox& box = place.box;
    if (!plot_.Contains(box)) return false;
    for (const LabelBox& part : footprints_[i]) {
      if (part.Intersects(box)) return false;
    }
    const double clear = 0.3 * sizes_.line;
    const double own = DistanceTo(box, marks_[i].x, marks_[i].y);
    for (std::size_t j = 0; j < marks_.size(); ++j) {
      if (j == i || SamePlace(i, j)) continue;
      // A leader names its mark; a label beside one is read as the nearest mark's, and
      // as either's when two are about as near.
      if (!place.leader && DistanceTo(box, marks_[j].x, marks_[j].y) <= own + sizes_.line) {
        return false;
      }
      for (const LabelBox& part : footprints_[j]) {
        if (part.Intersects(box.Grown(clear))) return false;
        if (place.leader && SegmentCrosses(place.leaderFromX, place.leaderFromY, place.leaderToX,
                                           place.leaderToY, part)) {
          return false;
        }
      }
    }
    const double pad = 0.1 * sizes_.line;
    for (const LabelPlace& other : placed_) {
      if (other.box.Grown(pad).Intersects(box.Grown(pad))) return false;
      if (other.leader && SegmentCrosses(other.leaderFromX, other.leaderFromY, other.leaderToX,
                                         other.leaderToY, box)) {
        return false;
      }
      if (place.leader && SegmentCrosses(place.leaderFromX, place.leaderFromY, place.leaderToX,
                                         place.leaderToY, other.box)) {
        return false;
      }
      if (place.leader && other.leader && SegmentsCross(place, other)) return false;
    }
    return true;
  }

  // Every place moved inside the plot; the one that covers least of the marks and the
  // labels, the nearer first among equals.
  LabelPlace LeastCovering(std::size_t i, int farthest) const {
    LabelPlace best;
    double least = std::numeric_limits<double>::infinity();
    for (int steps = 0; steps <= farthest; ++steps) {
      for (const Side side : kSides) {
        const LabelBox box = InsideOf(PlaceAt(marks_[i], sizes_, side, steps), plot_);
        double covered = 0;
        for (std::size_t j = 0; j < marks_.size(); ++j) {
          for (const LabelBox& part : footprints_[j]) covered += OverlapArea(part, box);
        }
        // A label over another is read as neither: worse than over a mark.
        for (const LabelPlace& other : placed_) covered += 4 * OverlapArea(other.box, box);
        if (covered < least) {
          least = covered;
          best = Candidate(i, box);
        }
      }
    }
    return best;
  }

  const std::vector<MarkToLabel>& marks_;
  const MarkSizes& sizes_;
  const LabelBox& plot_;
  std::vector<std::vector<LabelBox>> footprints_;
  std::vector<LabelPlace> placed_;
};

}  // namespace

std::vector<LabelBox> MarkFootprint(const MarkToLabel& mark, const MarkSizes& sizes) {
  // The sight's white halo is a quarter line wide, the bar's a fifth.
  const double sight = kShares.sightReach * sizes.radius + sizes.line / 8;
  std::vector<LabelBox> parts = {{mark.x - sight, mark.y - sight, mark.x + sight, mark.y + sight}};
  if (mark.barBottom > mark.barTop) {
    const double halo = sizes.line / 10;
    const double cap = kShares.capReach * sizes.radius + halo;
    parts.push_back({mark.x - cap, mark.barTop - halo, mark.x + cap, mark.barBottom + halo});
  }
  return parts;
}

std::vector<LabelPlace> PlaceMarkLabels(const std::vector<MarkToLabel>& marks,
                                        const MarkSizes& sizes, const LabelBox& plot) {
  return Placer(marks, sizes, plot).Places();
}

}  // namespace quilmar
