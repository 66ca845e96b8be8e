// Painting the figure on an image, an SVG drawing or a PDF page, through a file that
// replaces the old one only when it is complete.
#include "app/section_figure_file.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace quilmar {

namespace {

constexpr double kPngScale = 2.0;  // device pixels per view pixel
constexpr int kPdfResolution = 96;  // dots per inch: one view pixel is one dot

// One unit of `size` is one view pixel, so the caller sets the device's scale first. The painter
// ends when this returns, which lets an SVG or PDF device finish its output before the file is
// committed.
void Paint(QPaintDevice& device, QSize size, const QFont& font, const SectionGridView& section,
           const SectionShading& shading, const SectionFigureOptions& options) {
  QPainter painter(&device);
  painter.setFont(font);
  painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), Qt::white);
  PaintSectionFigure(painter, QRectF(QPointF(0, 0), QSizeF(size)), section, shading, options);
}

}  // namespace

std::optional<FigureFormat> FigureFormatOf(const QString& path) {
  const QString name = path.toLower();
  if (name.endsWith(QLatin1String(".png"))) return FigureFormat::Png;
  if (name.endsWith(QLatin1String(".svg"))) return FigureFormat::Svg;
  if (name.endsWith(QLatin1String(".pdf"))) return FigureFormat::Pdf;
  return std::nullopt;
}

// The output collects in a temporary file; a return before commit() drops it and leaves an
// existing file at `path` as it was.
bool WriteSectionFigure(const QString& path, FigureFormat format, QSize size, const QFont& font,
                        const SectionGridView& section, const SectionShading& shading,
                        const SectionFigureOptions& options) {
  if (size.isEmpty()) return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  switch (format) {
    case FigureFormat::Png: {
      QImage image(size * kPngScale, QImage::Format_RGB32);
      // A 900 by 520 view gives an image of 1800 by 1040 pixels; with this ratio set, Paint still
      // draws in 900 by 520 units.
      image.setDevicePixelRatio(kPngScale);
      Paint(image, size, font, section, shading, options);
      if (!image.save(&file, "PNG")) return false;
      break;
    }
    case FigureFormat::Svg: {
      QSvgGenerator svg;
      svg.setOutputDevice(&file);
      svg.setSize(size);
      svg.setViewBox(QRect(QPoint(0, 0), size));
      svg.setResolution(kPdfResolution);
      svg.setTitle(QString::fromStdString(options.title));
      Paint(svg, size, font, section, shading, options);
      break;
    }
    case FigureFormat::Pdf: {
      QPdfWriter pdf(&file);
      pdf.setResolution(kPdfResolution);
      // A point is 1/72 inch: 960 view pixels at 96 dots per inch make 10 inches, or 720 points.
      pdf.setPageSize(QPageSize(QSizeF(size) * 72.0 / kPdfResolution, QPageSize::Point));
      // The figure covers the page from corner to corner; margins would shift it and cut it off.
      pdf.setPageMargins(QMarginsF());
      pdf.setTitle(QString::fromStdString(options.title));
      Paint(pdf, size, font, section, shading, options);
      break;
    }
  }
  // A write that failed while the SVG or PDF was drawn shows up here: commit() then returns false
  // and keeps the old file.
  return file.commit();
}

}  // namespace quilmar
