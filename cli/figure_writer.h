// What the batch tool asks of its drawing part: report figures as PNG, SVG or PDF files.
//
// The drawing part needs Qt's GUI library; the tool itself does not, so it sees only
// this interface and loads the drawing part when a run draws.
#pragma once

#include <string>

#include "cli/batch_options.h"
#include "display/chart_figure.h"
#include "display/section_figure_options.h"

namespace quilmar {

struct ProfileData;
struct SectionData;

struct FigureFile {
  std::string path;
  FigureFormat format = FigureFormat::Png;
  int dpi = 300;
};

// The file name extension of a format, with its dot.
const char* FigureExtension(FigureFormat format);

class FigureWriter {
 public:
  virtual ~FigureWriter() = default;
  // The current section as a figure, sized so that the section fills it. False with
  // `error` set when the file could not be written.
  virtual bool WriteSectionFigure(const ProfileData& profile, const SectionData& section,
                                  const SectionFigureOptions& options, const FigureFile& file,
                                  std::string& error) const = 0;
  virtual bool WriteChartFigure(const ChartFigure& chart, const FigureFile& file,
                                std::string& error) const = 0;
};

}  // namespace quilmar
