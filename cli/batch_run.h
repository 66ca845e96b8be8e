// One run of the batch tool: one profile, or a survey of several; writes the tables,
// grids, netCDF files, pictures, figures and the JSON document; returns the exit status.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <system_error>

#include "cli/batch_options.h"
#include "cli/sections_file.h"
#include "display/canvas.h"

namespace quilmar {

class FigureWriter;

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
};

int RunBatch(const BatchOptions& options, const BatchOutput& output);

// What a std::system_error that ended a run says: "cannot start a thread: ..." for the
// system's refusal of one (EAGAIN), else the error's own text.
std::string SystemErrorText(const std::system_error& error);

// "section_0012.png": the picture of one saved section, numbered as its grid.
std::string SectionPictureName(int32_t nStar);

}  // namespace quilmar
