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

const QtTextRenderer::Prepared& QtTextRenderer::PreparedFor(const CanvasFont& font) const {
  if (!prepared_ || prepared_->name != font.name || prepared_->pointSize != font.pointSize) {
    QFont qfont(ToQString(font.name));
    qfont.setPixelSize(std::max(1, PixelSizeOfPoints(font.pointSize)));
    qfont.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
    qfont.setStyleStrategy(QFont::NoAntialias);
    prepared_.reset();
    prepared_.emplace(Prepared{font.name, font.pointSize, qfont, QFontMetrics(qfont)});
  }
  return *prepared_;
}

int QtTextRenderer::TextWidth(const CanvasFont& font, std::string_view text) const {
  if (text.empty()) return 0;
  return PreparedFor(font).metrics.horizontalAdvance(ToQString(text));
}

int QtTextRenderer::LineHeight(const CanvasFont& font) const {
  return PreparedFor(font).metrics.height();
}

// The cell of the text (its advance by the line height) is filled with the background;
// a pixel the glyphs cover at least half takes the text colour, so no blend remains.
void QtTextRenderer::DrawText(Canvas& canvas, int x, int y, std::string_view text,
                              const CanvasFont& font, Colour background) const {
  const Prepared& p = PreparedFor(font);
  const QString qtext = ToQString(text);
  const int width = p.metrics.horizontalAdvance(qtext);
  const int height = p.metrics.height();
  if (width <= 0 || height <= 0) return;

  QImage coverage(width, height, QImage::Format_RGB32);
  coverage.fill(Qt::black);
  {
    QPainter painter(&coverage);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(p.font);
    painter.setPen(Qt::white);
    painter.drawText(0, p.metrics.ascent(), qtext);
  }
  for (int row = 0; row < height; ++row) {
    const auto* line = reinterpret_cast<const QRgb*>(coverage.constScanLine(row));
    for (int column = 0; column < width; ++column) {
      const bool ink = qGray(line[column]) >= 128;
      canvas.SetPixel(x + column, y + row, ink ? font.colour : background);
    }
  }
}

}  // namespace quilmar
