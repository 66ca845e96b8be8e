// The command line of quilmar-tng-batch: what each option holds and how it is parsed.
//
// Options follow the GNU conventions (--opt=value and --opt value). Whole numbers and
// decimals are read by the program's own number rules ('.' as the decimal mark, no hex,
// no octal), so a value means on the command line what it means in the window's fields.
// The five sweep parameters stay texts: the sweep itself checks them, with the window's
// messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/station_options.h"
#include "core/profile_reader.h"
#include "core/read_option_names.h"
#include "report/run_report.h"  // the exit statuses

namespace CLI {
class App;
}

namespace quilmar {

// How much the tool says on standard error.
enum class Verbosity {
  Quiet,    // errors only
  Normal,   // messages, warnings and the summary
  Verbose,  // also what was read, the spacing, the sweep's parameters, each file written
};

enum class FigureFormat { Png, Svg, Pdf };

struct BatchOptions {
  std::vector<std::string> profiles;  // in the order given, --list's after; "-": standard input
  std::optional<std::string> listPath;  // one profile path a line
  int32_t xColumn = 0;    // A
  int32_t cbaColumn = 1;  // B
  FieldDelimiter delimiter = FieldDelimiter::Whitespace;
  std::optional<ResampleRequest> resample;
  // Unset: the text the window would hold after "Load data".
  std::optional<std::string> startDepth;  // h1, metres
  std::optional<std::string> endDepth;    // h2, metres
  std::optional<std::string> firstN;
  std::optional<std::string> lastN;
  std::optional<std::string> step;
  std::optional<std::string> gridName;  // unset: the profile path with ".grd"
  std::vector<int32_t> saveN;           // extra sections to save, in the order given
  bool allGrids = false;
  std::optional<std::string> csvPath;  // unset: standard output
  std::optional<std::string> pngFolder;
  int32_t pngScale = 1;
  Verbosity verbosity = Verbosity::Normal;
  int32_t threads = 0;     // 0: every core
  std::optional<std::string> jsonPath;    // "-": standard output
  bool netcdf = false;                    // --netcdf given
  std::optional<std::string> netcdfPath;  // unset: the grid name with ".nc"
  std::optional<std::string> figuresFolder;
  FigureFormat figureFormat = FigureFormat::Png;
  int32_t figureDpi = 300;
  double verticalExaggeration = 1.0;
  std::optional<std::string> outFolder;  // --out-dir
  StationRunOptions stations;            // --stations and its lines

  bool Draws() const { return pngFolder.has_value() || figuresFolder.has_value(); }
};

// An option's help text, wrapped as every option's is.
std::string OptionHelp(const std::string& text);

// Declares every option, its help text and the exit statuses on `app`, bound to `options`.
void DefineBatchOptions(CLI::App& app, BatchOptions& options);

// Parses argv into `options`. Returns the exit status to end with (help and version give
// 0, a bad option 2, with CLI11's message written to `err`), or nothing to go on.
std::optional<int> ParseBatchCommandLine(int argc, const char* const* argv,
                                         BatchOptions& options, std::ostream& out,
                                         std::ostream& err);

}  // namespace quilmar
