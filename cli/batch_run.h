// One run of the batch tool: one profile, or a survey of several; writes the tables,
// grids, netCDF files, pictures, figures and the JSON document; returns the exit status.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/batch_options.h"
#include "report/run_report.h"
#include "cli/sections_file.h"
#include "display/canvas.h"

namespace quilmar {

class FigureWriter;
class GeoPart;

// What the batch tool's own messages start with.
inline constexpr char kBatchProgramPrefix[] = "quilmar-tng-batch: ";

// The profile path that reads standard input, and what messages and titles call it.
inline constexpr char kStandardInputPath[] = "-";
inline constexpr char kStandardInputName[] = "standard input";

// Writes a canvas as a picture file, each pixel a `scale` x `scale` square; false with
// `error` set when the file could not be written.
using PictureWriter = std::function<bool(const Canvas& canvas, const std::string& path,
                                         int scale, std::string& error)>;

struct BatchOutput {
  std::ostream& out;   // the table, unless --csv
  std::ostream& err;   // messages, progress bar, summary
  bool errIsTerminal = false;
  const TextRenderer* text = nullptr;  // the charts' text; null draws none
  PictureWriter writePicture;          // needed for --png
  const FigureWriter* figures = nullptr;  // needed for --figures
  SectionsFileMaker sectionsFile;         // needed for --netcdf
  const GeoPart* geo = nullptr;           // for --stations; null: loaded when needed
};

int RunBatch(const BatchOptions& options, const BatchOutput& output);

// Runs profiles already in memory: `names[i]` names profile i as its path would (its
// outputs are named after it), `texts[i]` holds its file's bytes. One profile runs alone
// unless `survey`, more always as a survey; `reports` receives each one's report.
int RunProfileTexts(const BatchOptions& options, const BatchOutput& output,
                    const std::vector<std::string>& names, const std::vector<std::string>& texts,
                    bool survey, std::vector<ProfileReport>& reports);

// What a std::system_error that ended a run says: "cannot start a thread: ..." for the
// system's refusal of one (EAGAIN), else the error's own text.
std::string SystemErrorText(const std::system_error& error);

// "section_0012.png": the picture of one saved section, numbered as its grid.
std::string SectionPictureName(int32_t nStar);

}  // namespace quilmar
