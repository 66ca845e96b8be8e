// An image panel: a widget that keeps a picture of its own size on a canvas, shows it,
// and reports mouse moves and button releases in panel pixels.
//
// Drawing goes to Picture(); Refresh() then repaints the widget from it.
#pragma once

#include <QWidget>

#include "display/canvas.h"
#include "display/qt_text_renderer.h"

namespace quilmar {

class ImagePanel : public QWidget {
  Q_OBJECT

 public:
  // A white picture of width x height pixels, black pen of one pixel, white brush.
  ImagePanel(int width, int height, QWidget* parent = nullptr);

  Canvas& Picture() { return canvas_; }
  const Canvas& Picture() const { return canvas_; }
  // Shows what was drawn on the canvas since the last refresh.
  void Refresh() { update(); }

 signals:
  void MouseMoved(int x, int y);
  void MouseReleased(int x, int y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QtTextRenderer text_;  // before canvas_, which keeps a pointer to it
  Canvas canvas_;
};

}  // namespace quilmar
