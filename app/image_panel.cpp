// The image panel: paints its picture at the screen's resolution and passes on the
// pointer in pixels.
#include "app/image_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <utility>

#include "display/qt_canvas_image.h"

namespace quilmar {

ImagePanel::ImagePanel(int width, int height, QWidget* parent)
    : QWidget(parent), canvas_(width, height, &text_) {
  setFixedSize(width, height);
  setMouseTracking(true);  // moves without a button pressed
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImagePanel::Show(Drawing drawing) {
  drawing(canvas_);
  base_ = std::move(drawing);
  overlay_ = nullptr;
  device_.reset();
  update();
}

void ImagePanel::Overlay(Drawing drawing) {
  drawing(canvas_);
  overlay_ = std::move(drawing);
  device_.reset();
  update();
}

const Canvas& ImagePanel::DevicePicture(double scale) {
  if (!device_ || deviceRatio_ != scale) {
    deviceRatio_ = scale;
    device_.emplace(canvas_.Width(), canvas_.Height(), &text_, scale);
    if (base_) base_(*device_);
    if (overlay_) overlay_(*device_);
  }
  return *device_;
}

void ImagePanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const double ratio = devicePixelRatioF();
  if (!(ratio > 1.0)) {
    painter.drawImage(0, 0, CanvasToImage(canvas_));
    return;
  }
  QImage image = CanvasToImage(DevicePicture(ratio));
  image.setDevicePixelRatio(ratio);
  painter.drawImage(0, 0, image);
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

void ImagePanel::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit MouseDoubleClicked();
}

}  // namespace quilmar
