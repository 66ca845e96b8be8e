// A canvas as a QImage, for showing it in a widget or saving it as a picture file.
#pragma once

#include <QImage>

#include "display/canvas.h"

namespace quilmar {

// The canvas's device pixels, each as a square of `scale` x `scale` pixels (scale below 1
// counts as 1), in QImage::Format_RGB32.
QImage CanvasToImage(const Canvas& canvas, int scale = 1);

}  // namespace quilmar
