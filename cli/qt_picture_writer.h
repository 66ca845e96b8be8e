// PNG pictures of canvases through Qt, for the batch tool.
#pragma once

#include <string>

#include "display/canvas.h"

namespace quilmar {

// Writes the canvas as a PNG file, each pixel a `scale` x `scale` square (no smoothing),
// encoded in memory and written through the one safe writer, so that `path` is replaced
// only by a complete file. Needs a
// QGuiApplication. False with `error` set on failure.
bool WritePngPicture(const Canvas& canvas, const std::string& path, int scale,
                     std::string& error);

}  // namespace quilmar
