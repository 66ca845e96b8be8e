// The map figure painted with QPainter into PNG, SVG or PDF. Needs a QGuiApplication.
#pragma once

#include "cli/map_figure.h"

namespace quilmar {

class QtMapFigureWriter : public MapFigureWriter {
 public:
  bool WriteMapFigure(const MapFigure& map, const FigureFile& file,
                      std::string& error) const override;
};

}  // namespace quilmar
