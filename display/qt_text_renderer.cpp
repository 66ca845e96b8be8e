// Monochrome text through QPainter, copied cell by cell into the canvas.
#include "display/qt_text_renderer.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <QString>
#include <cmath>

namespace quilmar {

namespace {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

int PixelSizeOfPoints(int pointSize) {
  return static_cast<int>(std::lround(pointSize * 96.0 / 72.0));
}

const QtTextRenderer::Prepared& QtTextRenderer::PreparedFor(const CanvasFont& font,
                                                           double scale) const {
  const int pixelSize =
      std::max(1, static_cast<int>(std::lround(PixelSizeOfPoints(font.pointSize) * scale)));
  const bool smooth = scale != 1.0;
  if (!prepared_ || prepared_->name != font.name || prepared_->pointSize != font.pointSize ||
      prepared_->pixelSize != pixelSize || prepared_->smooth != smooth) {
    QFont qfont(ToQString(font.name));
    qfont.setPixelSize(pixelSize);
    const QFont::StyleStrategy strategy = smooth ? QFont::PreferAntialias : QFont::NoAntialias;
    qfont.setStyleHint(QFont::SansSerif, strategy);
    qfont.setStyleStrategy(strategy);
    prepared_.reset();
    prepared_.emplace(
        Prepared{font.name, font.pointSize, pixelSize, smooth, qfont, QFontMetrics(qfont)});
  }
  return *prepared_;
}

int QtTextRenderer::TextWidth(const CanvasFont& font, std::string_view text) const {
  if (text.empty()) return 0;
  return PreparedFor(font, 1.0).metrics.horizontalAdvance(ToQString(text));
}

int QtTextRenderer::LineHeight(const CanvasFont& font) const {
  return PreparedFor(font, 1.0).metrics.height();
}

namespace {

// The text colour over the background by the glyphs' coverage (0..255).
Colour Blend(Colour ink, Colour background, int coverage) {
  auto mix = [coverage](int a, int b) { return (a * coverage + b * (255 - coverage) + 127) / 255; };
  return RgbColour(mix(RedOf(ink), RedOf(background)), mix(GreenOf(ink), GreenOf(background)),
                   mix(BlueOf(ink), BlueOf(background)));
}

}  // namespace

// The cell of the text (its advance by the line height) is filled with the background.
// At one device pixel per pixel a pixel the glyphs cover at least half takes the text
// colour, so no blend remains; on a finer canvas the text is drawn at the device size
// and smoothed, as the desktop draws its own text there.
void QtTextRenderer::DrawText(Canvas& canvas, int x, int y, std::string_view text,
                              const CanvasFont& font, Colour background) const {
  const Prepared& p = PreparedFor(font, canvas.Scale());
  const QString qtext = ToQString(text);
  const int width = p.metrics.horizontalAdvance(qtext);
  const int height = p.metrics.height();
  if (width <= 0 || height <= 0) return;

  QImage coverage(width, height, QImage::Format_RGB32);
  coverage.fill(Qt::black);
  {
    QPainter painter(&coverage);
    painter.setRenderHint(QPainter::TextAntialiasing, p.smooth);
    painter.setFont(p.font);
    painter.setPen(Qt::white);
    painter.drawText(0, p.metrics.ascent(), qtext);
  }
  const int left = canvas.ToDevice(x);
  const int top = canvas.ToDevice(y);
  for (int row = 0; row < height; ++row) {
    const auto* line = reinterpret_cast<const QRgb*>(coverage.constScanLine(row));
    for (int column = 0; column < width; ++column) {
      const int ink = qGray(line[column]);
      const Colour colour = p.smooth ? Blend(font.colour, background, ink)
                                     : (ink >= 128 ? font.colour : background);
      canvas.SetDevicePixel(left + column, top + row, colour);
    }
  }
}

}  // namespace quilmar
