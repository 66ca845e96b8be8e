// An image panel: a widget that keeps a picture of its own size on a canvas, shows it,
// and reports mouse moves and button releases in panel pixels.
//
// Drawing is handed over as a routine on a canvas: it runs at once on Picture(), the
// panel's picture in its own pixels, and again on a canvas of the screen's device pixels
// whenever the panel is painted on a scaled screen after a change, so that charts and
// text are drawn sharp there instead of enlarged. Picture() is the same at any scale.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "display/canvas.h"
#include "display/qt_text_renderer.h"

namespace quilmar {

class ImagePanel : public QWidget {
  Q_OBJECT

 public:
  using Drawing = std::function<void(Canvas&)>;

  // A white picture of width x height pixels, black pen of one pixel, white brush.
  ImagePanel(int width, int height, QWidget* parent = nullptr);

  const Canvas& Picture() const { return canvas_; }
  // Starts the picture anew with a drawing that covers it (a blank panel, a chart).
  void Show(Drawing drawing);
  // Draws over what Show left, in place of the overlay before (the section inside the
  // blank panel's frame).
  void Overlay(Drawing drawing);

 signals:
  void MouseMoved(int x, int y);
  void MouseReleased(int x, int y);
  void MouseDoubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // The picture again at `scale` device pixels per pixel.
  const Canvas& DevicePicture(double scale);

  QtTextRenderer text_;  // before the canvases, which keep a pointer to it
  Canvas canvas_;
  Drawing base_;
  Drawing overlay_;
  std::optional<Canvas> device_;  // empty when out of date
  double deviceRatio_ = 1.0;      // the screen's ratio it was drawn for
};

}  // namespace quilmar
