// Figure formats' file name extensions.
#include "cli/figure_writer.h"

namespace quilmar {

const char* FigureExtension(FigureFormat format) {
  switch (format) {
    case FigureFormat::Svg: return ".svg";
    case FigureFormat::Pdf: return ".pdf";
    case FigureFormat::Png: break;
  }
  return ".png";
}

}  // namespace quilmar
