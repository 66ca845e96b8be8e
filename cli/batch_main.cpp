// quilmar-tng-batch: the sweep of the window from the command line. Qt is loaded only
// when the run draws, netCDF-C only when it writes a netCDF file.
#include <iostream>
#include <new>
#include <system_error>
#include <unistd.h>

#include "cli/batch_options.h"
#include "cli/batch_run.h"
#include "cli/drawing_part.h"
#include "cli/sections_file.h"
#include "core/messages.h"
#include "engine/process_settings.h"

int main(int argc, char** argv) {
  const quilmar::ProgramEngineSettings engineSettings;
  quilmar::BatchOptions options;
  if (const auto status = quilmar::ParseBatchCommandLine(argc, argv, options, std::cout, std::cerr)) {
    return *status;
  }
  quilmar::BatchOutput output{std::cout, std::cerr, isatty(STDERR_FILENO) == 1, nullptr, {}, nullptr, {}};
  if (options.Draws()) {
    std::string error;
    const quilmar::DrawingPart* drawing = quilmar::LoadDrawingPart(error);
    if (!drawing) {
      std::cerr << quilmar::kBatchProgramPrefix << "cannot draw pictures: " << error << '\n';
      return quilmar::kExitFileError;
    }
    output.text = drawing->Text();
    output.writePicture = drawing->PanelWriter();
    output.figures = drawing->Figures();
  }
  if (options.netcdf) {
    std::string error;
    output.sectionsFile = quilmar::LoadNetcdfPart(error);
    if (!output.sectionsFile) {
      std::cerr << quilmar::kBatchProgramPrefix << "cannot write netCDF files: " << error << '\n';
      return quilmar::kExitFileError;
    }
  }
  // What the runs of the profiles do not catch themselves (the list, the survey's own
  // table and document): one line, and the files being written abandoned as they unwind.
  try {
    return quilmar::RunBatch(options, output);
  } catch (const std::bad_alloc&) {
    std::cerr << quilmar::kBatchProgramPrefix << quilmar::msg::kOutOfMemory << '\n';
  } catch (const std::system_error& error) {
    std::cerr << quilmar::kBatchProgramPrefix << quilmar::SystemErrorText(error) << '\n';
  }
  return quilmar::kExitFileError;
}
