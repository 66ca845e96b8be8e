// The coloured block of the panel's picture, drawn again at the device resolution.
#include "display/grid_image_scaled.h"

#include <algorithm>
#include <vector>

#include "display/grid_image.h"
#include "display/section_colours.h"

namespace quilmar {

void PaintGridImageAtScale(const ProfileData& profile, const SectionData& sectionData,
                           const SectionRaster& raster, Canvas& canvas) {
  PaintGridImage(raster, canvas);
  if (canvas.Scale() == 1.0) return;
  const SectionGridView section = SectionOfSession(profile, sectionData);
  const SurferGridHeader& h = sectionData.GridHeader;
  const int32_t columns = raster.RasterColumns;
  const int32_t rows = raster.RasterRows;
  const double pixel = raster.PixelSize;
  if (!section.Usable() || columns < 3 || rows < 3 || !(pixel > 0) || h.nx < 2 || h.ny < 2) {
    return;
  }
  // The panel shows raster column i (x = xlo + dx + i * pixel) in panel column i and raster
  // row j (z = ylo + dz + j * pixel, from the bottom) in panel row height - 1 - j, for the
  // coloured columns 1..columns - 2 and rows 1..rows - 2 inside the panel's frame.
  const int32_t lastColumn = std::min(columns - 2, raster.ImageWidth - 2);
  const int32_t lastRow = std::min(rows - 2, raster.ImageHeight - 2);
  if (lastColumn < 1 || lastRow < 1) return;
  const double dx = (h.xhi - h.xlo) / (h.nx - 1);
  const double dz = (h.yhi - h.ylo) / (h.ny - 1);
  const double x0 = h.xlo + dx;
  const double z0 = h.ylo + dz;
  SectionWindow window;
  window.xFrom = x0 + (1 - 0.5) * pixel;
  window.xTo = x0 + (lastColumn + 0.5) * pixel;
  window.depthFrom = -(z0 + (lastRow + 0.5) * pixel);
  window.depthTo = -(z0 + (1 - 0.5) * pixel);

  const int left = canvas.ToDevice(1);
  const int right = canvas.ToDevice(lastColumn + 1);
  const int top = canvas.ToDevice(raster.ImageHeight - 1 - lastRow);
  const int bottom = canvas.ToDevice(raster.ImageHeight - 1);
  SectionShading shading;
  shading.mean = raster.RasterMean;
  shading.deviation = raster.RasterDeviation;
  shading.reliefStep = pixel;
  std::vector<Colour> pixels;
  RenderSectionColours(section, shading, window, right - left, bottom - top, pixels);
  // Beyond the section's last node the panel extends its edge cells, the resampling
  // does not: there the panel's pixels stay, enlarged.
  for (int y = top; y < bottom; ++y) {
    const Colour* line = pixels.data() + static_cast<std::size_t>(y - top) * (right - left);
    for (int x = left; x < right; ++x) {
      if (line[x - left] != kWhite) canvas.SetDevicePixel(x, y, line[x - left]);
    }
  }
}

}  // namespace quilmar
