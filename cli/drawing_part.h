// The batch tool's drawing part: Qt's fonts and painters, for the --png pictures and the
// --figures files, in a library of its own that the tool loads only when a run draws, so
// that a run without pictures links no Qt at all and starts at once.
#pragma once

#include <memory>
#include <string>

#include "cli/batch_run.h"

namespace quilmar {

class FigureWriter;
class MapFigureWriter;

// What the drawing part offers; it lives as long as the process.
class DrawingPart {
 public:
  virtual ~DrawingPart() = default;
  virtual const TextRenderer* Text() const = 0;
  virtual PictureWriter PanelWriter() const = 0;
  virtual const FigureWriter* Figures() const = 0;
  // The station run's map figure; null from a part that cannot draw one.
  virtual const MapFigureWriter* Maps() const { return nullptr; }
};

// The entry the drawing library exports, by this C name: makes the part (and Qt's
// application object, on the offscreen platform unless one is chosen) once.
using DrawingPartEntry = DrawingPart* (*)();
inline constexpr char kDrawingPartEntry[] = "quilmar_drawing_part";
inline constexpr char kDrawingPartFile[] = "libquilmar-tng-drawing.so";
// Why a tool built without Qt does not draw.
inline constexpr char kDrawingNotBuilt[] =
    "--png and --figures are not built into this quilmar-tng-batch (it was built without Qt)";

// Loads the drawing library from beside the program or from the installed library
// folder (../lib/quilmar-tng from the program); null with `error` set when neither
// gives it, or when the tool was built without it.
DrawingPart* LoadDrawingPart(std::string& error);

}  // namespace quilmar
