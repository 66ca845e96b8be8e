// Figure files: one painting routine, three kinds of device.
#include "cli/qt_figure_writer.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>

#include "core/messages.h"
#include "core/whole_file_write.h"
#include "display/qt_chart_figure.h"
#include "display/qt_section_figure.h"
#include "display/section_colours.h"

namespace quilmar {

namespace {

// Turns a section or a chart into a PNG, SVG or PDF file. Each public method wraps its drawing in
// a Painting and hands it to Render, which sets up the device for the format and lets PaintOn run
// the drawing on it. The encoded figure collects in memory, and Save touches the disk only after
// rendering succeeded. Sizes start in inches and become device units through the file's dpi, so
// the same layout serves all three formats.
constexpr double kFigureWidthInches = 6.5;
constexpr double kChartHeightInches = 3.6;
constexpr double kFontPoints = 9;
constexpr double kMetresPerInch = 0.0254;
const char kFontFamily[] = "DejaVu Sans";

using Painting = std::function<void(QPainter& painter, const QRectF& target)>;

QFont FigureFont() {
  QFont font(QString::fromLatin1(kFontFamily));
  font.setPointSizeF(kFontPoints);
  return font;
}

// Dots per inch as a QImage counts them, so text is measured and drawn at the figure's size.
void SetResolution(QImage& image, int dpi) {
  // QImage stores whole dots per metre: 300 dpi gives 300 / 0.0254 = 11811.02, rounded to 11811.
  const int dotsPerMetre = static_cast<int>(std::lround(dpi / kMetresPerInch));
  image.setDotsPerMeterX(dotsPerMetre);
  image.setDotsPerMeterY(dotsPerMetre);
}

// Paints the figure on `device` in the figure's font, first on white where `whiteGround`.
bool PaintOn(QPaintDevice& device, const QRectF& target, const Painting& paint, bool whiteGround,
             const char* failure, std::string& error) {
  QPainter painter;
  // Nothing is painted when the device refuses the painter; the caller's `failure` text becomes
  // the error.
  if (!painter.begin(&device)) {
    error = failure;
    return false;
  }
  painter.setFont(FigureFont());
  if (whiteGround) painter.fillRect(target, Qt::white);
  paint(painter, target);
  // Ending the painter makes the SVG and PDF devices write out their closing parts, so the bytes
  // are complete before the caller saves them.
  painter.end();
  return true;
}

// Qt's painting ends the process when memory runs out in the middle of a path; room for
// it is made sure of first: the image twice over and room for the paths of the largest
// profile.
constexpr std::size_t kPaintingRoomImages = 2;
constexpr std::size_t kPaintingRoomBytes = std::size_t{8} << 20;

bool RoomToPaint(int width, int height) {
  void* room = std::malloc(kPaintingRoomImages * 4 * static_cast<std::size_t>(width) *
                               static_cast<std::size_t>(height) +
                           kPaintingRoomBytes);
  std::free(room);
  return room != nullptr;
}

// The figure's bytes in the format asked for, `heightInches` tall.
bool Render(const FigureFile& file, double heightInches, const Painting& paint, QByteArray& bytes,
            std::string& error) {
  const int width = static_cast<int>(std::lround(kFigureWidthInches * file.dpi));
  const int height = static_cast<int>(std::lround(heightInches * file.dpi));
  if (!RoomToPaint(width, height)) {
    error = std::string(msg::kOutOfMemory);
    return false;
  }
  const QRectF target(0, 0, width, height);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  switch (file.format) {
    case FigureFormat::Png: {
      QImage image(width, height, QImage::Format_RGB32);
      SetResolution(image, file.dpi);
      image.fill(Qt::white);
      if (!PaintOn(image, target, paint, false, "the PNG encoder failed", error)) return false;
      if (!image.save(&buffer, "PNG")) {
        error = "the PNG encoder failed";
        return false;
      }
      return true;
    }
    case FigureFormat::Svg: {
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setResolution(file.dpi);
      svg.setSize(QSize(width, height));
      svg.setViewBox(target);
      svg.setTitle(QStringLiteral("Gn"));
      return PaintOn(svg, target, paint, true, "the SVG generator failed", error);
    }
    case FigureFormat::Pdf: {
      QPdfWriter pdf(&buffer);
      pdf.setResolution(file.dpi);
      pdf.setPageSize(QPageSize(QSizeF(kFigureWidthInches, heightInches), QPageSize::Inch));
      pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
      pdf.setCreator(QStringLiteral("quilmar-tng-batch"));
      return PaintOn(pdf, target, paint, false, "the PDF writer failed", error);
    }
  }
  error = "unknown figure format";
  return false;
}

// Replaces the file only with a complete figure, as every other output.
bool Save(const std::string& path, const QByteArray& bytes, std::string& error) {
  const int reason =
      WriteWholeFile(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (reason != 0) error = std::strerror(reason);
  return reason == 0;
}

}  // namespace

bool QtFigureWriter::WriteSectionFigure(const ProfileData& profile, const SectionData& sectionData,
                                        const SectionFigureOptions& options,
                                        const FigureFile& file, std::string& error) const {
  const SectionGridView section = SectionOfSession(profile, sectionData);
  // Checked before the shading and the height are worked out, so neither sees a section too small
  // to draw.
  if (!section.Usable()) {
    error = "the section has fewer than two points or levels";
    return false;
  }
  const SectionShading shading = ShadingOfSection(section);
  // The height depends on the text's size, which must be known before the real device exists. One
  // pixel with the file's dpi is enough to measure the font.
  QImage probe(1, 1, QImage::Format_RGB32);
  SetResolution(probe, file.dpi);
  const QFontMetricsF metrics(FigureFont(), &probe);
  // Tall sections are kept to a page.
  const double heightInches =
      std::min(SectionFigureHeightFor(kFigureWidthInches * file.dpi, options, metrics) / file.dpi,
               9.0);
  QByteArray bytes;
  const bool rendered = Render(
      file, heightInches,
      [&](QPainter& painter, const QRectF& target) {
        PaintSectionFigure(painter, target, section, shading, options);
      },
      bytes, error);
  // When Render failed, Save is skipped and `error` keeps Render's message.
  return rendered && Save(file.path, bytes, error);
}

bool QtFigureWriter::WriteChartFigure(const ChartFigure& chart, const FigureFile& file,
                                      std::string& error) const {
  QByteArray bytes;
  const bool rendered = Render(
      file, kChartHeightInches,
      [&](QPainter& painter, const QRectF& target) { PaintChartFigure(painter, target, chart); },
      bytes, error);
  return rendered && Save(file.path, bytes, error);
}

}  // namespace quilmar
