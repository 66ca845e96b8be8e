// Painting the figure on an image, an SVG drawing or a PDF page in memory, then writing
// it through the one safe writer, which replaces the old file only with a complete one.
#include "app/section_figure_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <string_view>

#include "core/whole_file_write.h"

namespace quilmar {

namespace {

// A view of 600 x 400 pixels is saved as an image of 1200 x 800.
constexpr double kPngScale = 2.0;  // device pixels per view pixel
constexpr int kPdfResolution = 96;  // dots per inch: one view pixel is one dot

// Draws in view pixels whatever the device, so the three formats share one layout. The painter
// ends on return, which completes an SVG or PDF in the buffer before the caller closes it.
void Paint(QPaintDevice& device, QSize size, const QFont& font, const SectionGridView& section,
           const SectionShading& shading, const SectionFigureOptions& options) {
  QPainter painter(&device);
  painter.setFont(font);
  // A new QImage holds undefined pixels, so the background has to be filled first.
  painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), Qt::white);
  PaintSectionFigure(painter, QRectF(QPointF(0, 0), QSizeF(size)), section, shading, options);
}

}  // namespace

// Only the end of the name counts: "A.PNG" gives Png, "a.png.bak" nothing.
std::optional<FigureFormat> FigureFormatOf(const QString& path) {
  const QString name = path.toLower();
  if (name.endsWith(QLatin1String(".png"))) return FigureFormat::Png;
  if (name.endsWith(QLatin1String(".svg"))) return FigureFormat::Svg;
  if (name.endsWith(QLatin1String(".pdf"))) return FigureFormat::Pdf;
  return std::nullopt;
}

bool WriteSectionFigure(const QString& path, FigureFormat format, QSize size, const QFont& font,
                        const SectionGridView& section, const SectionShading& shading,
                        const SectionFigureOptions& options) {
  // An empty size fails here, before the target file is touched.
  if (size.isEmpty()) return false;
  QByteArray bytes;
  QBuffer file(&bytes);
  if (!file.open(QIODevice::WriteOnly)) return false;
  switch (format) {
    case FigureFormat::Png: {
      QImage image(size * kPngScale, QImage::Format_RGB32);
      // With this ratio the painter still counts in view pixels, and fonts and lines grow with the
      // picture.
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
      // Page sizes are in points, 72 to the inch: a view 800 pixels wide gives 600 points, which
      // at 96 dots per inch is 800 dots again.
      pdf.setPageSize(QPageSize(QSizeF(size) * 72.0 / kPdfResolution, QPageSize::Point));
      // Without margins the painter's origin is the page's corner and the figure's rectangle
      // covers the whole page.
      pdf.setPageMargins(QMarginsF());
      pdf.setTitle(QString::fromStdString(options.title));
      Paint(pdf, size, font, section, shading, options);
      break;
    }
  }
  file.close();
  // The writer's result of 0 counts as success.
  return WriteWholeFile(QFile::encodeName(path).toStdString(),
                        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))) == 0;
}

}  // namespace quilmar
