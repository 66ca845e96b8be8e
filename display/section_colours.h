// The colours of a section picture of any size: the window's 40-class colour scale and
// hill shading, on a chosen window of distance and depth.
//
// The window's own image is fixed at its panel's pixels; report figures and the zoomable
// section view need the same look at any resolution and on any part of the section. So
// the class width comes from the spread of the whole section (not of the pixels shown)
// and the shading's slopes are taken over a fixed step in metres (the pixel size the
// window's panel would have for the whole section), so zooming neither recolours nor
// reshades. No Qt.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/profile_data.h"
#include "display/canvas.h"
#include "engine/section_data.h"

namespace quilmar {

// A section as stored in the session, seen without copying: point p (0-based, from the
// first profile point) at level k (0-based, from the shallowest) is
// rows[p][levels - 1 - k]. The columns are evenly spaced from xFirst to xLast and the
// levels evenly from depthFirst (level 1) to depthLast (level K), metres, depth
// positive down.
struct SectionGridView {
  int32_t points = 0;
  int32_t levels = 0;
  double xFirst = 0;
  double xLast = 0;
  double depthFirst = 0;
  double depthLast = 0;
  const std::unique_ptr<float[]>* rows = nullptr;

  float Value(int32_t point, int32_t level) const { return rows[point][levels - 1 - level]; }
  bool Usable() const { return points >= 2 && levels >= 2 && rows != nullptr; }
};

// The current section of the session, at the true depths of its levels. Not usable
// (no rows) when the session holds no section of at least 2 x 2 nodes.
SectionGridView SectionOfSession(const ProfileData& profile, const SectionData& section);

// A part of the section: distance and depth in metres; depthFrom is the top edge.
struct SectionWindow {
  double xFrom = 0;
  double xTo = 0;
  double depthFrom = 0;
  double depthTo = 0;
};

// The whole section, from node to node.
SectionWindow WholeSection(const SectionGridView& section);

// What fixes the colours of a section: mean and standard deviation of its values (blank
// nodes left out), and the step in metres over which the shading takes its slopes.
struct SectionShading {
  double mean = 0;
  double deviation = 1;
  double reliefStep = 1;
};
SectionShading ShadingOfSection(const SectionGridView& section);

// Colour class 1..40 of a value (the window's rule: 0.066 deviations a class, the mean
// at the top of class 21).
int SectionColourClass(double value, const SectionShading& shading);
// Lower bound of class k's values (class 1 has none: this is the bound of class 2 minus
// one class width).
double SectionClassLowerBound(int colourClass, const SectionShading& shading);
// A class's colour as a level face shows it under the light (the colour bar's colours).
Colour FlatFaceColour(int colourClass);

// Bilinear value at (x, depth); nothing (NaN) outside the section or next to a blank
// node.
double SectionValueAt(const SectionGridView& section, double x, double depth);

// The picture of `window` as width x height pixels, row 0 at the top (depthFrom),
// 0x00BBGGRR, each pixel sampled at its centre; white where the section has no value.
void RenderSectionColours(const SectionGridView& section, const SectionShading& shading,
                          const SectionWindow& window, int width, int height,
                          std::vector<Colour>& pixels);

}  // namespace quilmar
