// Section pictures at any size, coloured and shaded as the window colours its image.
#include "display/section_colours.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "display/grid_image.h"
#include "display/panel_size.h"
#include "engine/section_nodes.h"

namespace quilmar {

namespace {

// Turns a section's node values into shaded pixels. A SectionGridView is passed first to
// ShadingOfSection, which reads the nodes once for mean, deviation and relief step.
// RenderSectionColours then samples each pixel centre through SectionValueAt, chooses a class and
// darkens its colour by the local slope. The class, bound and flat colour functions work from the
// same constants, so a colour bar agrees with the picture. No state is kept between calls: passing
// the same SectionShading is what keeps colours equal across windows.
constexpr double kClassWidth = 0.066;  // standard deviations
constexpr double kClassOffset = 21.0;
constexpr int kLowestClass = 1;
constexpr int kHighestClass = 40;
constexpr double kDeviationFloor = 1e-6;
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// The light of the window's shading: azimuth 45 deg, elevation 45 deg, from the upper
// right; a unit vector.
constexpr double kLightAcross = 0.5;
constexpr double kLightUp = 0.5;
constexpr double kLightOut = 0.70710678118654752;

// Signed: negative where an axis runs from larger to smaller. Needs a count of at least 2, which
// the callers ensure through Usable().
double Spacing(double from, double to, int32_t count) { return (to - from) / (count - 1); }

// Cell index and weight along one axis; false outside [0, count - 1].
bool Locate(double t, int32_t count, int32_t& cell, double& weight) {
  // Written as a negated test so that NaN is rejected too.
  if (!(t >= 0.0) || t > count - 1) return false;
  // The last node belongs to the cell before it: with 5 nodes, t = 4 gives cell 3 and weight 1, so
  // cell + 1 stays a valid node.
  cell = std::min(static_cast<int32_t>(t), count - 2);
  weight = t - cell;
  return true;
}

// 255 times the cosine between the light and the surface normal (d1, d2, 1), 0..255.
double ShadeOf(double d1, double d2) {
  const double cosine =
      (d1 * kLightAcross + d2 * kLightUp + kLightOut) / std::sqrt(d1 * d1 + d2 * d2 + 1.0);
  return 255.0 * std::clamp(std::isnan(cosine) ? 0.0 : cosine, 0.0, 1.0);
}

Colour Darkened(Colour base, double shade) {
  // Shade 255 takes 1 off each component and shade 0 takes 128. A level face has shade 180.3, so
  // it loses 128 - 90 = 38, and components of 38 or less become 0.
  const int darkening = 128 - static_cast<int>(std::floor(static_cast<float>(shade) / 2.0f));
  auto component = [&](int c) { return c > darkening ? c - darkening : 0; };
  return RgbColour(component(RedOf(base)), component(GreenOf(base)), component(BlueOf(base)));
}

}  // namespace

SectionGridView SectionOfSession(const ProfileData& profile, const SectionData& section) {
  SectionGridView view;
  const int32_t m = profile.PointCount;
  const int32_t k = section.DepthLevelCount;
  // DepthLevels is read from entry 1 to entry k, so it must hold more than k entries, while
  // GridRows is read from entry 0.
  if (m < 2 || k < 2 || section.GridRows.size() < static_cast<std::size_t>(m) ||
      profile.DepthLevels.size() <= static_cast<std::size_t>(k)) {
    return view;
  }
  view.points = m;
  view.levels = k;
  view.xFirst = profile.XMin;
  view.xLast = profile.XMax;
  // Stored levels are negative downwards; the view's depths are positive down.
  view.depthFirst = -profile.DepthLevels[1];
  view.depthLast = -profile.DepthLevels[k];
  // Borrowed, not owned: the view is valid only while the section's GridRows stay in place.
  view.rows = section.GridRows.data();
  return view;
}

SectionWindow WholeSection(const SectionGridView& section) {
  return {section.xFirst, section.xLast, section.depthFirst, section.depthLast};
}

SectionShading ShadingOfSection(const SectionGridView& section) {
  SectionShading shading;
  if (!section.Usable()) return shading;
  double sum = 0;
  double sumOfSquares = 0;
  int64_t count = 0;
  for (int32_t p = 0; p < section.points; ++p) {
    const float* row = section.rows[p].get();
    for (int32_t r = 0; r < section.levels; ++r) {
      if (IsBlankNode(row[r])) continue;
      const double v = row[r];
      sum += v;
      sumOfSquares += v * v;
      ++count;
    }
  }
  if (count >= 1) shading.mean = sum / static_cast<double>(count);
  if (count >= 2) {
    const double g = static_cast<double>(count);
    // Sample variance (divisor g - 1) from the running sums. Rounding can push it slightly below
    // zero for nearly equal values, hence the max before the root.
    const double variance = (g * sumOfSquares - sum * sum) / (g * (g - 1));
    shading.deviation = std::sqrt(std::max(variance, 0.0));
  }
  // A constant section, a single value or a NaN deviation gets 1, so the class rule never divides
  // by zero.
  if (!(shading.deviation >= kDeviationFloor)) shading.deviation = 1.0;
  // The metres per pixel the window's panel gives the whole section.
  const double width = section.points * std::fabs(Spacing(section.xFirst, section.xLast, section.points));
  const double height =
      section.levels * std::fabs(Spacing(section.depthFirst, section.depthLast, section.levels));
  // The coarser direction decides: 31 points 10 m apart give 310 / 300 = 1.03 m, 21 levels 5 m
  // apart give 105 / 200 = 0.53 m, so the step is 1.03 m.
  shading.reliefStep = std::max(width / kPanelWidth, height / kPanelHeight);
  if (!(shading.reliefStep > 0) || !std::isfinite(shading.reliefStep)) shading.reliefStep = 1.0;
  return shading;
}

int SectionColourClass(double value, const SectionShading& shading) {
  // One deviation above the mean gives 1 / 0.066 + 21 = 36.15, so class 37. The ceiling makes a
  // class include its upper bound but not its lower one.
  const double k = std::ceil((value - shading.mean) / (kClassWidth * shading.deviation) +
                             kClassOffset);
  // NaN also ends up in the lowest class. Clamping before the cast keeps huge values from
  // overflowing the int.
  if (!(k >= kLowestClass)) return kLowestClass;
  if (k > kHighestClass) return kHighestClass;
  return static_cast<int>(k);
}

double SectionClassLowerBound(int colourClass, const SectionShading& shading) {
  // Inverse of the rule above: class 21 starts at mean - 0.066 deviations and ends at the mean.
  return shading.mean + (colourClass - 1 - kClassOffset) * kClassWidth * shading.deviation;
}

Colour FlatFaceColour(int colourClass) {
  return Darkened(kColourScale[std::clamp(colourClass, kLowestClass, kHighestClass)],
                  ShadeOf(0.0, 0.0));
}

double SectionValueAt(const SectionGridView& section, double x, double depth) {
  if (!section.Usable()) return kNoValue;
  const double dx = Spacing(section.xFirst, section.xLast, section.points);
  const double dz = Spacing(section.depthFirst, section.depthLast, section.levels);
  int32_t p = 0;
  int32_t k = 0;
  double tx = 0;
  double tz = 0;
  // Dividing by the signed spacing makes descending axes work as well.
  if (!Locate((x - section.xFirst) / dx, section.points, p, tx) ||
      !Locate((depth - section.depthFirst) / dz, section.levels, k, tz)) {
    return kNoValue;
  }
  const double a00 = section.Value(p, k);
  const double a10 = section.Value(p + 1, k);
  const double a01 = section.Value(p, k + 1);
  const double a11 = section.Value(p + 1, k + 1);
  // Testing the largest corner covers all four provided the blank marker exceeds every real value.
  // A blank corner counts even when its weight is 0.
  if (IsBlankNode(static_cast<float>(std::max({a00, a10, a01, a11})))) return kNoValue;
  return (1 - tx) * (1 - tz) * a00 + tx * (1 - tz) * a10 + (1 - tx) * tz * a01 + tx * tz * a11;
}

void RenderSectionColours(const SectionGridView& section, const SectionShading& shading,
                          const SectionWindow& window, int width, int height,
                          std::vector<Colour>& pixels) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  pixels.assign(static_cast<std::size_t>(width) * height, kWhite);
  if (!section.Usable() || width == 0 || height == 0) return;
  const double xPerPixel = (window.xTo - window.xFrom) / width;
  const double depthPerPixel = (window.depthTo - window.depthFrom) / height;
  const double step = shading.reliefStep;
  const double xEnd = std::max(section.xFirst, section.xLast);
  const double top = std::min(section.depthFirst, section.depthLast);
  for (int j = 0; j < height; ++j) {
    const double depth = window.depthFrom + (j + 0.5) * depthPerPixel;
    // The slopes are taken towards the light, as the window takes them: one step right,
    // and one step right and up; at the section's edge the step is cut short.
    const double upper = std::max(depth - step, top);
    Colour* line = pixels.data() + static_cast<std::size_t>(j) * width;
    for (int i = 0; i < width; ++i) {
      const double x = window.xFrom + (i + 0.5) * xPerPixel;
      const double v = SectionValueAt(section, x, depth);
      if (std::isnan(v)) continue;
      // A descending section has its right end at xFirst, so xEnd is the larger of the two.
      const double right = std::min(x + step, xEnd);
      const double vRight = SectionValueAt(section, right, depth);
      const double vUpRight = SectionValueAt(section, right, upper);
      double shade = ShadeOf(0.0, 0.0);
      // Differences per relief step serve as slopes, undivided; values falling to the right or
      // upwards face the light and brighten. Beside a blank node the level shade stays.
      if (!std::isnan(vRight) && !std::isnan(vUpRight)) shade = ShadeOf(v - vRight, vRight - vUpRight);
      line[i] = Darkened(kColourScale[SectionColourClass(v, shading)], shade);
    }
  }
}

}  // namespace quilmar
