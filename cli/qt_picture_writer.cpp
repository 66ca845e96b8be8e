// Saving a canvas as a PNG file.
#include "cli/qt_picture_writer.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstring>
#include <string_view>

#include "core/whole_file_write.h"
#include "display/qt_canvas_image.h"

namespace quilmar {

bool WritePngPicture(const Canvas& canvas, const std::string& path, int scale,
                     std::string& error) {
  const QImage image = CanvasToImage(canvas, scale);
  // Encoded in memory, then written as every other output is (core/whole_file_write.h).
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
    error = "the PNG encoder failed";
    return false;
  }
  const int reason =
      WriteWholeFile(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (reason != 0) error = std::strerror(reason);
  return reason == 0;
}

}  // namespace quilmar
