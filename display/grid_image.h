// The shaded colour image of the current section.
//
// The section is resampled onto the panel's pixels with one scale for both directions,
// coloured in 40 classes of 0.066 standard deviations centred on the mean, and darkened
// by a hill shading lit from azimuth 45 deg, elevation 45 deg. Raster pixel (i, j), j = 0
// at the bottom, is entry i * ImageHeight + j. Nothing here allocates; no Qt.
#pragma once

#include <array>

#include "core/tng_session.h"
#include "display/canvas.h"

namespace quilmar {

// Entry 0 for blank pixels (white), 1..40 from the lowest class (blue) to the highest.
extern const std::array<Colour, 41> kColourScale;

// Resamples the section into Raster, sets PixelSize, RasterColumns, RasterRows,
// RasterMean, RasterDeviation, then calls BuildColourRaster. Needs nx, ny >= 2 and
// ImageHeight <= 256. (The caller shows the busy cursor.)
void RenderGridImage(TngSession& session);

// The section's value at distance x and height z (metres) by bilinear interpolation;
// outside the grid the edge cell's surface is extended; a blank node counts as 1e38.
double SampleGrid(const TngSession& session, double x, double z);

// Fills ColourRaster from Raster.
void BuildColourRaster(TngSession& session);

// Copies ColourRaster onto the canvas, depth growing downward; the outermost ring of
// pixels is not touched.
void PaintGridImage(const TngSession& session, Canvas& canvas);

}  // namespace quilmar
