// The report figures drawn with QPainter into PNG (QImage), SVG (QSvgGenerator) or PDF
// (QPdfWriter) files. Needs a QGuiApplication.
#pragma once

#include "cli/figure_writer.h"

namespace quilmar {

class QtFigureWriter : public FigureWriter {
 public:
  bool WriteSectionFigure(const ProfileData& profile, const SectionData& section,
                          const SectionFigureOptions& options, const FigureFile& file,
                          std::string& error) const override;
  bool WriteChartFigure(const ChartFigure& chart, const FigureFile& file,
                        std::string& error) const override;
};

}  // namespace quilmar
