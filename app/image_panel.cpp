// The image panel: paints its canvas one to one and passes on the pointer in pixels.
#include "app/image_panel.h"

#include <QMouseEvent>
#include <QPainter>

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

void ImagePanel::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  emit MouseMoved(at.x(), at.y());
}

void ImagePanel::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  emit MouseReleased(at.x(), at.y());
}

}  // namespace quilmar
