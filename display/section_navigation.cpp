// Zoom and pan of a section window, kept inside the section.
#include "display/section_navigation.h"

#include <algorithm>
#include <cmath>

namespace quilmar {

namespace {

// One direction of a window: [from, to] within [low, high].
struct Span {
  double from;
  double to;
};

// The span moved (not resized) to lie within [low, high]; a span as wide as the range or
// wider becomes the range.
Span KeptInside(Span span, double low, double high) {
  const double width = span.to - span.from;
  // Written as a negation so that a NaN width also falls back to the whole range.
  if (!(width < high - low)) return {low, high};
  if (span.from < low) return {low, low + width};
  if (span.to > high) return {high - width, high};
  return span;
}

Span Zoomed(Span span, double low, double high, double at, double factor, double closest) {
  if (!std::isfinite(at)) at = (span.from + span.to) / 2;
  // The fixed point must lie in the span, so that both distances scaled below are zero or more.
  at = std::clamp(at, span.from, span.to);
  const double width = span.to - span.from;
  // The inner min keeps the lower limit from passing the upper one, which std::clamp does not
  // allow. With 3 nodes 10 m apart the range is 20 m and the closest width 40 m, so both limits
  // become 20 m.
  const double wanted = std::clamp(width * factor, std::min(closest, high - low), high - low);
  const double scale = width > 0 ? wanted / width : 1.0;
  // Both sides shrink by the same ratio, so the point keeps its relative place. For 0 to 100 with
  // the point at 25 and a factor of 0.5, the result is 12.5 to 62.5, and 25 is still a quarter of
  // the way in.
  Span zoomed{at - (at - span.from) * scale, at + (span.to - at) * scale};
  // A span without width has no ratio to scale, so the wanted width is laid evenly around the
  // point.
  if (!(width > 0)) zoomed = {at - wanted / 2, at + wanted / 2};
  return KeptInside(zoomed, low, high);
}

}  // namespace

SectionWindow ZoomedWindow(const SectionWindow& current, const SectionGridView& section,
                           double x, double depth, double factor) {
  if (!section.Usable() || !(factor > 0) || !std::isfinite(factor)) return current;
  const SectionWindow whole = WholeSection(section);
  const double nodeSpacing = (whole.xTo - whole.xFrom) / (section.points - 1);
  const double levelSpacing = (whole.depthTo - whole.depthFrom) / (section.levels - 1);
  const Span xs = Zoomed({current.xFrom, current.xTo}, whole.xFrom, whole.xTo, x, factor,
                         kClosestZoomNodes * nodeSpacing);
  const Span depths = Zoomed({current.depthFrom, current.depthTo}, whole.depthFrom,
                             whole.depthTo, depth, factor, kClosestZoomNodes * levelSpacing);
  return {xs.from, xs.to, depths.from, depths.to};
}

SectionWindow PannedWindow(const SectionWindow& current, const SectionGridView& section,
                           double dx, double ddepth) {
  if (!section.Usable() || !std::isfinite(dx) || !std::isfinite(ddepth)) return current;
  const SectionWindow whole = WholeSection(section);
  const Span xs = KeptInside({current.xFrom + dx, current.xTo + dx}, whole.xFrom, whole.xTo);
  const Span depths = KeptInside({current.depthFrom + ddepth, current.depthTo + ddepth},
                                 whole.depthFrom, whole.depthTo);
  return {xs.from, xs.to, depths.from, depths.to};
}

SectionWindow DraggedWindow(const SectionWindow& start, const SectionGridView& section,
                            double plotWidth, double plotHeight, double across, double down) {
  if (!(plotWidth > 0) || !(plotHeight > 0)) return start;
  const double metresAcross = (start.xTo - start.xFrom) / plotWidth;
  const double metresDown = (start.depthTo - start.depthFrom) / plotHeight;
  // The signs are reversed because dragging the picture right brings smaller distances into view.
  // For 1000 to 2000 m over 500 pixels, 50 pixels to the right shows 900 to 1900 m. The move
  // applies to the window at the start of the drag, so across and down are totals since then, not
  // increments.
  return PannedWindow(start, section, -across * metresAcross, -down * metresDown);
}

}  // namespace quilmar
