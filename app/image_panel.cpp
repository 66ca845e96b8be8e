// The image panel: paints its canvas one to one and passes on the pointer in pixels.
#include "app/image_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "display/qt_canvas_image.h"

namespace quilmar {

ImagePanel::ImagePanel(int width, int height, QWidget* parent)
    : QWidget(parent), canvas_(width, height, &text_) {
  setFixedSize(width, height);
  setMouseTracking(true);  // moves without a button pressed
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImagePanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, CanvasToImage(canvas_));
}

namespace {

// The pixel under the pointer, also where a scaled screen gives fractions of one.
QPoint PixelAt(const QMouseEvent* event) {
  const QPointF at = event->position();
  return {static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y()))};
}

}  // namespace

void ImagePanel::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = PixelAt(event);
  emit MouseMoved(at.x(), at.y());
}

void ImagePanel::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = PixelAt(event);
  emit MouseReleased(at.x(), at.y());
}

}  // namespace quilmar
