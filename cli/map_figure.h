// The map figure of a station run: the stations coloured by their anomaly, the lines cut,
// the sources found sized by depth, a scale bar and the CRS named. What to draw is plain
// data; the drawing part paints it (cli/qt_map_figure_writer.cpp).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/figure_writer.h"

namespace quilmar {

struct MapFigure {
  std::vector<double> stationEast;  // metres in the stations' CRS
  std::vector<double> stationNorth;
  std::vector<double> stationValue;  // mGal
  std::string valueName;             // the anomaly column's name, for the colour bar
  struct Line {
    std::string name;
    double ax = 0, ay = 0, bx = 0, by = 0;
  };
  std::vector<Line> lines;
  struct Source {
    double east = 0, north = 0, depth = 0;
  };
  std::vector<Source> sources;
  std::string crs;  // empty when the stations' CRS is not known
};

class MapFigureWriter {
 public:
  virtual ~MapFigureWriter() = default;
  // False with `error` set when the figure could not be drawn or written.
  virtual bool WriteMapFigure(const MapFigure& map, const FigureFile& file,
                              std::string& error) const = 0;
};

// The figure format a path names by its extension (.png, .svg, .pdf; case ignored).
std::optional<FigureFormat> MapFigureFormatOf(const std::string& path);

}  // namespace quilmar
