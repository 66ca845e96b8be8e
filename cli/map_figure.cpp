// The map figure's format from its path.
#include "cli/map_figure.h"

#include <cctype>

#include "core/path_names.h"

namespace quilmar {

// Lowers the case of whatever RemoveExtension cuts off the path and matches that, so "map.PDF"
// gives Pdf, while an absent or unlisted extension gives nullopt.
std::optional<FigureFormat> MapFigureFormatOf(const std::string& path) {
  std::string extension = path.substr(RemoveExtension(path).size());
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".png") return FigureFormat::Png;
  if (extension == ".svg") return FigureFormat::Svg;
  if (extension == ".pdf") return FigureFormat::Pdf;
  return std::nullopt;
}

}  // namespace quilmar
