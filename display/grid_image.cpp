// Resampling the section onto the image raster, and painting the coloured raster.
#include "display/grid_image.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "display/grid_image_size.h"
#include "engine/section_nodes.h"

namespace quilmar {

namespace {

// Samples the section's node grid once per pixel, gathers the mean and deviation on the way, and
// puts the coloured result on a canvas. RenderGridImage resets the raster's results, chooses the
// pixel size, fills Raster through SampleGrid and calls BuildColourRaster last, since the classes
// depend on the finished statistics. PaintGridImage works from ColourRaster alone, so rendering
// has to come first.
constexpr double kDeviationFloor = 1e-6;

// ⌊q⌋ of a cell search, kept to the cells 0..count - 2 (NaN gives cell 0).
int CellIndex(double q, int32_t count) {
  // With 5 nodes, q = 4.0 (the last node) gives cell 3, so the node at cell + 1 exists. Clamping
  // comes before the cast, which is undefined for a double outside int's range.
  const double cell = std::floor(q);
  if (!(cell >= 0.0)) return 0;
  if (cell >= count - 1) return count - 2;
  return static_cast<int>(cell);
}

// ⌊q⌋ pixels, at most `limit` (NaN and negatives give none).
int32_t PixelCount(double q, int32_t limit) {
  const double count = std::floor(q);
  if (!(count >= 0.0)) return 0;
  if (count > limit) return limit;
  return static_cast<int32_t>(count);
}

// Narrowing that saturates: values near blank nodes can exceed the float range, and
// the saturated value is still a blank (or lowest-class) pixel.
float ToRasterValue(double v) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  if (v > kLargest) return std::numeric_limits<float>::max();
  if (v < -kLargest) return -std::numeric_limits<float>::max();
  return static_cast<float>(v);
}

bool GridUsable(const ProfileData& profile, const SectionData& section) {
  return profile.PointCount >= 2 && section.DepthLevelCount >= 2 && section.GridHeader.nx >= 2 &&
         section.GridHeader.ny >= 2 &&
         section.GridRows.size() >= static_cast<std::size_t>(profile.PointCount);
}

double NodeValue(const float* row, int level) {
  return IsBlankNode(row[level]) ? kBlankPixel : row[level];
}

}  // namespace

double SampleGrid(const ProfileData& profile, const SectionData& section, double x, double z) {
  if (!GridUsable(profile, section)) return kBlankPixel;
  const SurferGridHeader& h = section.GridHeader;
  const double dx = (h.xhi - h.xlo) / (h.nx - 1);
  const double dz = (h.yhi - h.ylo) / (h.ny - 1);
  const int jz = CellIndex((z - h.ylo) / dz, section.DepthLevelCount);
  const int ix = CellIndex((x - h.xlo) / dx, profile.PointCount);
  const float* west = section.GridRows[ix].get();
  const float* east = section.GridRows[ix + 1].get();
  if (west == nullptr || east == nullptr) return kBlankPixel;

  const double x0 = ix * dx + h.xlo;
  const double z0 = jz * dz + h.ylo;
  const double x1 = x0 + dx;
  const double z1 = z0 + dz;
  const double a00 = NodeValue(west, jz);
  const double a10 = NodeValue(east, jz);
  const double a01 = NodeValue(west, jz + 1);
  const double a11 = NodeValue(east, jz + 1);
  // Outside the grid the clamped cell makes tx or tz fall below 0 or exceed 1, which extends the
  // edge cell's surface. Inside, tx = 0.25 and tz = 0.5 weight a00 and a01 by 0.375, a10 and a11
  // by 0.125.
  const double tx = (x - x0) / (x1 - x0);
  const double tz = (z - z0) / (z1 - z0);
  return (1 - tx) * (1 - tz) * a00 + (1 - tz) * tx * a10 + tx * tz * a11 +
         (1 - tx) * tz * a01;
}

void RenderGridImage(const ProfileData& profile, const SectionData& section,
                     SectionRaster& raster) {
  raster.Raster.fill(static_cast<float>(kBlankPixel));
  raster.RasterColumns = 0;
  raster.RasterRows = 0;
  raster.RasterMean = 0.0;
  raster.RasterDeviation = 1.0;
  // Colouring still runs here, so an earlier section's picture gives way to white. PixelSize keeps
  // its former value.
  if (!ImageFitsRasters(raster) || !GridUsable(profile, section)) {
    BuildColourRaster(raster);
    return;
  }

  const SurferGridHeader& h = section.GridHeader;
  const double dx = (h.xhi - h.xlo) / (h.nx - 1);
  const double dz = (h.yhi - h.ylo) / (h.ny - 1);
  const double width = h.nx * dx;
  const double height = h.ny * dz;
  const double sx = width / raster.ImageWidth;
  const double sz = height / raster.ImageHeight;
  // The larger scale lets both directions fit: 100 by 60 units on 200 by 100 pixels need 0.5 and
  // 0.6, so 0.6 is taken, giving 166 columns and 100 rows.
  raster.PixelSize = sx > sz ? sx : sz;
  if (std::isfinite(raster.PixelSize) && raster.PixelSize > 0.0) {
    raster.RasterColumns = PixelCount(width / raster.PixelSize, raster.ImageWidth);
    raster.RasterRows = PixelCount(height / raster.PixelSize, raster.ImageHeight);
  }

  double sum = 0.0;
  double sumOfSquares = 0.0;
  int64_t samples = 0;
  for (int32_t i = 0; i < raster.RasterColumns; ++i) {
    // Sampling starts one node interval in from xlo and ylo. PaintGridImageAtScale relies on the
    // same offsets to line its pixels up with these.
    const double x = h.xlo + dx + i * raster.PixelSize;
    float* column = raster.Raster.data() + static_cast<std::ptrdiff_t>(i) * raster.ImageHeight;
    for (int32_t j = 0; j < raster.RasterRows; ++j) {
      const double v = SampleGrid(profile, section, x, h.ylo + dz + j * raster.PixelSize);
      column[j] = ToRasterValue(v);
      sum += v;
      sumOfSquares += v * v;
      ++samples;
    }
  }

  const double g = static_cast<double>(samples);
  if (samples >= 1) raster.RasterMean = sum / g;
  if (samples >= 2) {
    // Sample variance from running sums: values 1 and 3 give (2 * 10 - 16) / 2 = 2. Rounding can
    // push a nearly constant section slightly below 0, hence the clamp before the root.
    const double variance = (g * sumOfSquares - sum * sum) / (g * (g - 1));
    raster.RasterDeviation = std::sqrt(variance < 0.0 ? 0.0 : variance);
  }
  // ClassOf divides by a multiple of this; with 1 in its place, a constant section falls in the
  // class at the mean.
  if (std::fabs(raster.RasterDeviation) < kDeviationFloor) raster.RasterDeviation = 1.0;
  BuildColourRaster(raster);
}

// Raster row j (0 at the bottom) goes to panel row ImageHeight - 1 - j; the outer ring
// keeps what the panel's last clearing left there.
void PaintGridImage(const SectionRaster& raster, Canvas& canvas) {
  if (!ImageFitsRasters(raster)) return;
  const int32_t w = raster.ImageWidth;
  const int32_t h = raster.ImageHeight;
  // Runs over the whole image, not just the sampled block, so the unused part is painted white.
  for (int32_t i = 1; i <= w - 2; ++i) {
    for (int32_t j = 1; j <= h - 2; ++j) {
      canvas.SetPixel(i, h - 1 - j, raster.ColourRaster[static_cast<std::size_t>(i) * h + j]);
    }
  }
}

}  // namespace quilmar
