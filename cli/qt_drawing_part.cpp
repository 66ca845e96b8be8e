// The drawing library: Qt's application object, the panels' text, PNG panels and the
// report figures, behind the Qt-free DrawingPart.
#include <QGuiApplication>
#include <QtGlobal>

#include <clocale>
#include <cstdio>
#include <memory>

#include "cli/batch_run.h"
#include "cli/drawing_part.h"
#include "cli/qt_figure_writer.h"
#include "cli/qt_map_figure_writer.h"
#include "cli/qt_picture_writer.h"
#include "display/qt_text_renderer.h"

namespace quilmar {

namespace {

// Qt's own notes (a missing runtime folder, font fallbacks) mean nothing to the tool's
// user; only its errors are passed on.
void PassOnQtErrors(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    std::fprintf(stderr, "%sQt: %s\n", kBatchProgramPrefix, text.toLocal8Bit().constData());
  }
}

class QtDrawingPart : public DrawingPart {
 public:
  QtDrawingPart() {
    // Text needs Qt's fonts, which need an application object; without a display the
    // offscreen platform serves.
    qInstallMessageHandler(PassOnQtErrors);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own event loop, not GLib's: drawing files needs no loop at all, and GLib's
    // worker threads outlive the run.
    qputenv("QT_NO_GLIB", "1");
    if (!QGuiApplication::instance()) application_ = std::make_unique<QGuiApplication>(argc_, argv_);
    std::setlocale(LC_NUMERIC, "C");  // Qt takes the user's locale; our texts use '.'
    text_ = std::make_unique<QtTextRenderer>();
  }
  const TextRenderer* Text() const override { return text_.get(); }
  PictureWriter PanelWriter() const override { return WritePngPicture; }
  const FigureWriter* Figures() const override { return &figures_; }
  const MapFigureWriter* Maps() const override { return &maps_; }

 private:
  int argc_ = 1;
  char name_[18] = "quilmar-tng-batch";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QGuiApplication> application_;
  std::unique_ptr<QtTextRenderer> text_;
  QtFigureWriter figures_;
  QtMapFigureWriter maps_;
};

}  // namespace

}  // namespace quilmar

extern "C" __attribute__((visibility("default"))) quilmar::DrawingPart* quilmar_drawing_part() {
  static quilmar::QtDrawingPart part;
  return &part;
}
