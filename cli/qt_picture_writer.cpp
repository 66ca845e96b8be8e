// Saving a canvas as a PNG file.
#include "cli/qt_picture_writer.h"

#include <QImage>
#include <QSaveFile>
#include <QString>

#include "display/qt_canvas_image.h"

namespace quilmar {

// Scales the canvas into an image first, then encodes it into a QSaveFile. A failure to open,
// encode or commit returns false with the reason, and a file already at `path` stays as it was.
bool WritePngPicture(const Canvas& canvas, const std::string& path, int scale,
                     std::string& error) {
  const QImage image = CanvasToImage(canvas, scale);
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) {
    error = file.errorString().toStdString();
    return false;
  }
  if (!image.save(&file, "PNG")) {
    error = "the PNG encoder failed";
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    error = file.errorString().toStdString();
    return false;
  }
  return true;
}

}  // namespace quilmar
