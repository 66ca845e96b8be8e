// The shaded colour image of the current section.
//
// The section is resampled onto the panel's pixels with one scale for both directions,
// coloured in 40 classes of 0.066 standard deviations centred on the mean, and darkened
// by a hill shading lit from azimuth 45 deg, elevation 45 deg. Raster pixel (i, j), j = 0
// at the bottom, is entry i * ImageHeight + j. Nothing here allocates; no Qt.
#pragma once

#include <array>
#include <cstdint>

#include "core/profile_data.h"
#include "display/canvas.h"
#include "display/section_raster.h"
#include "engine/section_data.h"

namespace quilmar {

// The tallest image the colouring can take: it holds two raster columns at a time in
// fixed buffers of this many entries.
inline constexpr int32_t kMaxImageHeight = 256;

// A raster pixel without a value holds kBlankPixel, and one counts as blank, drawn white,
// from a tenth of it on: a sample taken next to a blank node holds its share of it.
inline constexpr double kBlankPixel = 1e38;
inline constexpr double kBlankPixelThreshold = 1e37;
constexpr bool IsBlankPixel(float value) { return value >= kBlankPixelThreshold; }

// Entry 0 for blank pixels (white), 1..40 from the lowest class (blue) to the highest.
extern const std::array<Colour, 41> kColourScale;

// Resamples the section into Raster, sets PixelSize, RasterColumns, RasterRows,
// RasterMean, RasterDeviation, then calls BuildColourRaster. Needs nx, ny >= 2, a grid
// table of PointCount rows, ImageHeight <= kMaxImageHeight and the image within the
// rasters; without them nothing is sampled (no columns, no rows) and the picture stays
// white. (The caller shows the busy cursor.)
void RenderGridImage(const ProfileData& profile, const SectionData& section, SectionRaster& raster);

// The section's value at distance x and height z (metres) by bilinear interpolation;
// outside the grid the edge cell's surface is extended; a blank node counts as 1e38.
// A section without a usable grid (fewer than two points or levels, no grid table)
// reads as 1e38 everywhere.
double SampleGrid(const ProfileData& profile, const SectionData& section, double x, double z);

// Fills ColourRaster from Raster: white everywhere, then the coloured block of all but
// the last sampled column and row, when the raster has at least three of each.
void BuildColourRaster(SectionRaster& raster);

// Copies ColourRaster onto the canvas, depth growing downward; the outermost ring of
// pixels is not touched.
void PaintGridImage(const SectionRaster& raster, Canvas& canvas);

}  // namespace quilmar
