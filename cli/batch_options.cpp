// Command-line options of the batch tool, parsed with CLI11.
#include "cli/batch_options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>

#include "core/number_text.h"

namespace quilmar {

namespace {

// Turns an argument vector into a filled BatchOptions, or into an exit status when the run should
// end at once. The options are declared first, each with a callback that checks its text and
// stores it in the caller's struct; parsing then runs those callbacks, and the rules that span
// several options are checked last. A refusal at either stage is a CLI11 parse error, so one
// handler prints it and picks the status. Help texts pass through one word wrapper, whose width
// has to agree with the column the formatter is given.
constexpr std::size_t kHelpWidth = 80;
// Compared exactly with the argument of --netcdf, so a file that is really called auto can still
// be asked for as ./auto.
constexpr char kNetcdfNamedAfterGrids[] = "auto";
// Used twice: as the formatter's column width and, taken from kHelpWidth, as the room for help
// text, here 80 - 26 = 54 characters. Changing the column in only one of those places would make
// wrapped lines overrun or fall short.
constexpr std::size_t kOptionColumn = 26;

// The text broken into lines of at most `width` characters at spaces. Line breaks in it
// stay; a line that starts with spaces is a list item ("  1  text"), whose further lines
// are indented under its text.
std::string Wrapped(const std::string& text, std::size_t width) {
  // Works one source line at a time and refills it word by word, so runs of spaces inside a line
  // shrink to one. The line break after the last source line is not reproduced; a caller that
  // wants one adds it.
  std::string result;
  std::istringstream paragraphs(text);
  std::string paragraph;
  bool firstParagraph = true;
  while (std::getline(paragraphs, paragraph)) {
    // The break goes before each source line but the first, so an empty source line comes out as a
    // blank line between paragraphs.
    if (!firstParagraph) result += '\n';
    firstParagraph = false;
    // For an empty line find_first_not_of gives npos; taking the smaller of that and the size
    // makes the indent 0 and keeps substr below within range.
    const std::size_t indent = std::min(paragraph.find_first_not_of(' '), paragraph.size());
    // The extra 2 covers a one-character item mark and the single space left after it: "  1  text"
    // is set as "  1 text", so its further lines start at column 4, under the text. A longer mark
    // would need a deeper indent.
    const std::string hanging(indent > 0 ? indent + 2 : 0, ' ');
    std::istringstream words(paragraph.substr(indent));
    std::string line(indent, ' ');
    // Tells whether a word has been placed on the line. line.empty() would not do, since the line
    // may already hold its indent.
    bool lineEmpty = true;
    for (std::string word; words >> word;) {
      // The 1 is the space that would join the word on. With width 54 and 50 characters on the
      // line, a word of 3 fits exactly and one of 4 starts a new line. A word too long for any
      // line is placed alone and runs over, because an empty line takes whatever comes.
      if (!lineEmpty && line.size() + 1 + word.size() > width) {
        result += line + '\n';
        line = hanging;
        lineEmpty = true;
      }
      if (!lineEmpty) line += ' ';
      line += word;
      lineEmpty = false;
    }
    // The last, unfinished line of the paragraph has not been written by the loop; for an empty
    // paragraph this adds nothing.
    result += line;
  }
  return result;
}

// An option's help text, wrapped to the room right of the option column.
std::string Help(const std::string& text) { return Wrapped(text, kHelpWidth - kOptionColumn); }

// The blank source line separates the two paragraphs when wrapped. Other line breaks come from the
// wrapper, so the places where the literals are split have no effect on the output.
constexpr char kDescription[] =
    "Computes the total normalized gradient (Gn) section of a gravity profile for every "
    "number of series terms N* from N1 to N2 by a step, as the window's Calc does, and "
    "prints one CSV row per N*: n_star,gn_max,gn_max_depth_m,gn_max_x_m (the largest Gn of "
    "the section, its depth in metres, positive down, and its distance along the profile). "
    "It then saves the section of the N* the window would show (0.75 of the point count, "
    "rounded down to a multiple of the step) as a Surfer 6 binary grid named as the "
    "window's Save grid names it (NAME_NNNN.grd), and any further sections asked for. A "
    "summary goes to standard error: the first interior local maximum of Gn max against "
    "N*, with its N*, depth and distance along the profile; then the sources read from "
    "the closed maxima of Gn followed across the sweep, strongest first, one line each "
    "(\"source 1: depth 148.5 m (range 140-160 m), distance 512.3 m, N* 27, Gn 5.61, kind "
    "cylinder\"), "
    "or one line saying none was found.\n"
    "\n"
    "With several profiles (or --list) each runs with the same options, several at once; "
    "each profile's table and grids go to --out-dir (default: beside the profile) under "
    "the profile's name (NAME.csv, NAME_NNNN.grd), and standard output (or --csv) gets "
    "one survey table with a line per profile. A profile that fails is reported and the "
    "others go on.\n";

// The exit status entries start with two spaces so that the wrapper sets them as list items with
// hanging lines. The defaults, limits and statuses quoted here are plain text, not taken from the
// constants, and have to be changed together with the code that applies them.
constexpr char kFooter[] =
    "Unset parameters take the values the window fills in after Load data: h1 = 0, "
    "h2 = 0.2 x profile length, N1 = 1, N2 = points - 1, step = floor((points + 49) / 100) "
    "(at least 1). Numbers use '.' as the decimal mark; the profile file may use '.' or ','.\n"
    "\n"
    "The first interior maximum is the first swept N* into which Gn max rises and after "
    "which, on both sides, it falls by at least 1% of its value before it rises above it "
    "again or the sweep ends (a run of equal values counts at its first N*; the ripple of "
    "Gn max at the smallest N* is passed over). Its distance is the x of the section column "
    "that holds the largest Gn, XMin + (j - 1) * (XMax - XMin) / (points - 1), followed by "
    "the station's measured distance where that differs (an uneven profile). When that "
    "section peaks on an edge (the first or last profile point, the shallowest or the deepest "
    "level), the next maximum by the same rule whose section peaks inside is given too. A "
    "warning names the sections whose largest Gn lies at the first or last profile point: "
    "that is an end effect of the series, not a source.\n"
    "\n"
    "What the reader did goes to standard error: points read and lines skipped, by reason. "
    "A profile whose distances fall is turned round; one whose distances turn back is "
    "refused, naming the line. The series takes the points as evenly spaced: when a point "
    "lies more than half the median gap from that even axis, a warning gives the spacing "
    "figures and suggests --resample.\n"
    "\n"
    "Exit status:\n"
    "  0  success\n"
    "  1  a file could not be read or written (profile, list, CSV, JSON, grid, netCDF, "
    "picture, figure), the profile has more than 10000 points, no data line or distances "
    "out of order, or memory ran out; in a survey: any profile failed\n"
    "  2  a bad option, a parameter that the sweep refuses (its message, as the window "
    "shows it, goes to standard error), or a resampling step that gives more than 10000 "
    "points";

// A whole number by the program's rules within [low, high]; names the option and the
// value otherwise.
int32_t WholeNumberOf(const std::string& option, const std::string& text, int32_t low,
                      int32_t high) {
  // An empty result means the text did not read as an int32_t, so it is tested before the value is
  // compared. Both bounds are allowed: with 50 to 1200, 50 passes and 49 is refused.
  const std::optional<int32_t> value = ParseInt32(text);
  if (!value || *value < low || *value > high) {
    throw CLI::ValidationError(option, "'" + text + "' is not a whole number from " +
                                           std::to_string(low) + " to " +
                                           std::to_string(high));
  }
  return *value;
}

// Keeps the text of a sweep parameter after checking that it reads as a number, so a
// typing error is reported against its option; the sweep checks the value itself.
void AddParameterOption(CLI::App& app, const std::string& name,
                        std::optional<std::string>& target, bool wholeNumber,
                        const std::string& description) {
  // The callback runs during parsing, after this function has returned. So it copies name and
  // wholeNumber, while target is held by reference and has to live until the parse is over.
  app.add_option_function<std::string>(
         name,
         [&target, name, wholeNumber](const std::string& text) {
           // The number read here is thrown away; only whether the text reads counts. Range and
           // consistency with the other parameters are left to the sweep.
           const bool reads = wholeNumber ? ParseInt32(text).has_value()
                                          : ParseDouble(text, '.').has_value();
           if (!reads) {
             throw CLI::ValidationError(
                 name, "'" + text + "' is not " +
                           (wholeNumber ? "a whole number" : "a number (use '.' as decimal mark)"));
           }
           // Reached only when the text reads as a number, so a refused value leaves the target as
           // it was.
           target = text;
         },
         Help(description))
      ->type_name(wholeNumber ? "N" : "M");
}

// An option whose text is kept as given, such as a path.
CLI::Option* AddTextOption(CLI::App& app, const std::string& name,
                           std::optional<std::string>& target, const std::string& description) {
  // The option is returned so that the caller can go on to set its type name. The target is
  // captured by reference and has to outlive the parse.
  return app.add_option_function<std::string>(
      name, [&target](const std::string& text) { target = text; }, Help(description));
}

// The text is kept as given: a station table's column may be named by its header. A
// profile's must be a letter (CheckStationOptions says so after parsing).
void AddColumnOption(CLI::App& app, const std::string& name, int32_t& target,
                     std::optional<std::string>& text, const std::string& description) {
  app.add_option_function<std::string>(
         name,
         [&target, &text](const std::string& given) {
           // Text that is not a column letter leaves the index at its earlier value, at first the
           // default of the struct. The index alone therefore does not show that a name was given;
           // the text, stored in either case, does.
           if (const std::optional<int32_t> index = ColumnIndexOfLetter(given)) target = *index;
           text = given;
         },
         Help(description))
      ->type_name("COLUMN");
}

}  // namespace

// Gives option declarations outside this unit the same wrapping, while Help itself stays private
// to it.
std::string OptionHelp(const std::string& text) { return Help(text); }

// The callbacks keep references into options, so the same object has to stay alive and in place
// until app has parsed. Options that are not given keep the defaults of the struct.
void DefineBatchOptions(CLI::App& app, BatchOptions& options) {
  // The wrapper drops the final line break of the description, so it is put back here.
  app.description(Wrapped(kDescription, kHelpWidth) + "\n");
  app.footer(Wrapped(kFooter, kHelpWidth));
  app.set_version_flag("--version", std::string("quilmar-tng-batch ") + QUILMAR_VERSION,
                       "Print the version and exit");
  // Has to match the column that Help subtracts when it wraps the texts.
  app.get_formatter()->column_width(kOptionColumn);
  // As GNU tools do, the last of a repeated option counts.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

  // Takes all values, overriding the last-one-counts default set just above; otherwise only the
  // last of several profiles would be run. The option is not marked as required, because --list or
  // --stations can supply the input instead.
  app.add_option("PROFILE", options.profiles,
                 Help("Profile file(s) ('-' reads standard input): one point per line, "
                      "distance [m] and CBA [mGal] in columns separated by spaces or tabs (or "
                      "by --delimiter); other lines are skipped and counted"))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  AddTextOption(app, "--list", options.listPath,
                "Also run the profiles named in FILE, one path a line (blank lines and lines "
                "starting with # are skipped; relative paths are taken from FILE's folder)")
      ->type_name("FILE");
  AddColumnOption(app, "--x-column", options.xColumn, options.stations.xColumnText,
                  "Column of the distance (default A), by letter or by the name in the "
                  "profile's header line; with --stations, of the easting");
  AddColumnOption(app, "--cba-column", options.cbaColumn, options.stations.cbaColumnText,
                  "Column of the CBA (default B), by letter or header name; with --stations, "
                  "of the anomaly");
  // Without this option the delimiter stays FieldDelimiter::Whitespace, the default in the struct.
  app.add_option_function<std::string>(
         "--delimiter",
         [&options](const std::string& text) {
           const std::optional<FieldDelimiter> delimiter = DelimiterOfName(text);
           if (!delimiter) {
             throw CLI::ValidationError("--delimiter",
                                        "'" + text + "' is not one of ',', ';', tab, space");
           }
           options.delimiter = *delimiter;
         },
         Help("Read a delimited export: ',' (decimal mark '.'), ';', tab or space (decimal "
              "mark '.' or ','). Each delimiter ends a field, fields may be quoted, and the "
              "columns not chosen may hold any text (a station name, say)"))
      ->type_name("D");
  app.add_option_function<std::string>(
         "--resample",
         [&options](const std::string& text) {
           // An empty request means the text was refused. options.resample is set only on success,
           // and while unset it stands for a run without resampling.
           const std::optional<ResampleRequest> request = ResampleRequestOf(text);
           if (!request) {
             throw CLI::ValidationError("--resample", "'" + text +
                                                          "' is neither auto nor a positive "
                                                          "number of metres");
           }
           options.resample = *request;
         },
         Help("Resample the profile at STEP metres, or at its median spacing (auto), before "
              "the sweep: stations sorted, those at one distance averaged, then linear "
              "interpolation onto x_first + k * STEP. The sweep takes the points as evenly "
              "spaced, so on surveyed stations only a resampled profile gives true "
              "distances and depths"))
      ->type_name("STEP|auto");
  // The false and true arguments choose the check: depths may be decimals, the N* values and the
  // step must be whole numbers. All five stay unset when not given, which is how a default is told
  // from a value typed in.
  AddParameterOption(app, "--h1", options.startDepth, false,
                     "Start depth h1 in metres (default 0)");
  AddParameterOption(app, "--h2", options.endDepth, false,
                     "End depth h2 in metres (default 0.2 x profile length)");
  AddParameterOption(app, "--n1", options.firstN, true, "First N* (default 1)");
  AddParameterOption(app, "--n2", options.lastN, true,
                     "Last N* (default points - 1; above the point count it is lowered to "
                     "it)");
  AddParameterOption(app, "--step", options.step, true,
                     "Step of N* (default floor((points + 49) / 100), at least 1)");
  AddTextOption(app, "--grid-name", options.gridName,
                "Grid name: each section is saved as NAME without its extension, '_', N* in "
                "at least four digits, '.grd' (default: the profile path)")
      ->type_name("NAME");
  // Without allow_extra_args(false) a list option would also swallow the arguments after its
  // value, so in "--save 20 line.dat" the profile would be taken as an N*. One value per --save is
  // read instead, and "--save 20 --save 30" gives 20 and 30.
  app.add_option_function<std::vector<std::string>>(
         "--save",
         [&options](const std::vector<std::string>& texts) {
           for (const std::string& text : texts) {
             // Only the form and the int32_t range are checked here. N1 and N2 may still be unset,
             // with defaults that depend on the profile, so whether N* lies between them cannot be
             // decided yet.
             options.saveN.push_back(WholeNumberOf("--save", text, 0, 2147483647));
           }
         },
         Help("Also save the section of this N*, which must lie within N1..N2 (may be "
              "repeated)"))
      ->type_name("N")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->allow_extra_args(false);
  app.add_flag("--all-grids", options.allGrids, Help("Save the section of every swept N*"));
  AddTextOption(app, "--csv", options.csvPath,
                "Write the table to FILE instead of standard output")
      ->type_name("FILE");
  AddTextOption(app, "--png", options.pngFolder,
                "Write profile.png, gn_max.png, depth.png and section_NNNN.png for each saved "
                "section into DIR (created when missing), drawn as the window draws its "
                "panels")
      ->type_name("DIR");
  app.add_option_function<std::string>(
         "--png-scale",
         [&options](const std::string& text) {
           options.pngScale = WholeNumberOf("--png-scale", text, 1, 16);
         },
         Help("Enlarge the pictures K times, each pixel a K x K square (1 to 16, default "
              "1)"))
      ->type_name("K");
  // This flag and --verbose set the same field, so a run has exactly one verbosity; with neither
  // it is Normal.
  app.add_flag_callback(
      "-q,--quiet", [&options] { options.verbosity = Verbosity::Quiet; },
      Help("Errors only: no progress bar, summary, warnings or notes"));
  app.add_flag_callback(
      "-v,--verbose", [&options] { options.verbosity = Verbosity::Verbose; },
      Help("Also say what was read, the spacing of the points, the sweep's parameters and "
           "every file written (the progress bar is shown only when standard error is a "
           "terminal, whatever the verbosity)"));
  AddTextOption(app, "--json", options.jsonPath,
                "Write one JSON document of the run (parameters, spacing, table, picks, "
                "warnings, files written) to FILE, or to standard output for '-' (the CSV "
                "table then goes only to --csv)")
      ->type_name("FILE|-");
  // Two fields hold the answer: netcdf says that a file is wanted, netcdfPath what it is called.
  // With "auto" the path stays unset and the run derives the name from the grid name; a survey
  // refuses a path that is set, since one name cannot serve several profiles.
  app.add_option_function<std::string>(
         "--netcdf",
         [&options](const std::string& text) {
           options.netcdf = true;
           // Clears a path already in the struct, so that "auto" does not leave an older name in
           // force.
           options.netcdfPath.reset();
           if (text != kNetcdfNamedAfterGrids) options.netcdfPath = text;
         },
         Help("Write the saved sections and Gn max with its depth and distance per N* into "
              "one netCDF file (CF conventions); 'auto' names it as the grids with '.nc' "
              "(NAME.nc), which a survey needs"))
      ->type_name("FILE|auto");
  AddTextOption(app, "--figures", options.figuresFolder,
                "Write report figures into DIR (created when missing): the section of each "
                "saved N* with axes in metres, colour bar and pick, Gn max and its depth "
                "against N*, and the profile (with the stations as read when resampled), "
                "named NAME_section_NNNN, NAME_gn_max, NAME_depth, NAME_profile after the "
                "profile's name")
      ->type_name("DIR");
  app.add_option_function<std::string>(
         "--format",
         [&options](const std::string& text) {
           // The comparison is exact, so "PNG" in capitals is refused.
           if (text == "png") {
             options.figureFormat = FigureFormat::Png;
           } else if (text == "svg") {
             options.figureFormat = FigureFormat::Svg;
           } else if (text == "pdf") {
             options.figureFormat = FigureFormat::Pdf;
           } else {
             throw CLI::ValidationError("--format", "'" + text + "' is not png, svg or pdf");
           }
         },
         Help("Format of the figures: png (default), svg or pdf"))
      ->type_name("png|svg|pdf");
  app.add_option_function<std::string>(
         "--dpi",
         [&options](const std::string& text) {
           options.figureDpi = WholeNumberOf("--dpi", text, 50, 1200);
         },
         Help("Resolution of the figures in dots per inch (50 to 1200, default 300); the "
              "figures are 6.5 inches wide"))
      ->type_name("N");
  app.add_option_function<std::string>(
         "--vertical-exaggeration",
         [&options](const std::string& text) {
           const std::optional<double> value = ParseDouble(text, '.');
           // Written as a negated range so that a NaN is refused too: every comparison with NaN is
           // false, and the test "below 0.1 or above 100" would let it through.
           if (!value || !(*value >= 0.1 && *value <= 100)) {
             throw CLI::ValidationError("--vertical-exaggeration",
                                        "'" + text + "' is not a number from 0.1 to 100");
           }
           options.verticalExaggeration = *value;
         },
         Help("Draw depth V times the scale of distance in the section figures (default 1: "
              "true proportions)"))
      ->type_name("V");
  AddTextOption(app, "--out-dir", options.outFolder,
                "Put each profile's table, grids and netCDF file into DIR (created when "
                "missing), named after the profile")
      ->type_name("DIR");
  app.add_option_function<std::string>(
         "--threads",
         [&options](const std::string& text) {
           // 0 is a valid value and stands for every core, which is why the range starts there and
           // not at 1.
           options.threads = WholeNumberOf("--threads", text, 0, 1024);
         },
         Help("Threads for computing a section (default 0: every core); the results do "
              "not depend on it"))
      ->type_name("N");
  // The station options go onto the same app and struct, so one parse covers them and the help
  // lists them with the others.
  DefineStationOptions(app, options);
}

// The caller may use options only when nothing is returned. After a refusal they can be half
// filled, as callbacks that ran before the failing one have already stored their values.
std::optional<int> ParseBatchCommandLine(int argc, const char* const* argv,
                                         BatchOptions& options, std::ostream& out,
                                         std::ostream& err) {
  CLI::App app;
  app.name("quilmar-tng-batch");
  DefineBatchOptions(app, options);
  try {
    app.parse(argc, argv);
    // Checked by hand because any one of three sources will do, which a required option cannot
    // express. Throwing CLI11's own error sends it through the same message and status as a fault
    // found by the parser.
    if (options.profiles.empty() && !options.listPath && !options.stations.path) {
      throw CLI::RequiredError("PROFILE or --list");
    }
    // Runs after the parse, when the values it compares are all stored, and inside the try, so
    // that a parse error thrown there is reported like the others.
    CheckStationOptions(app, options);
    // Said, not passed over: a figure option alone would draw nothing.
    for (const char* figureOption : {"--format", "--dpi", "--vertical-exaggeration"}) {
      // --dpi has a second use: with a station map figure asked for it is accepted without
      // --figures. The other two options have no such exception.
      const bool mapDpi = std::string(figureOption) == "--dpi" && options.stations.mapFigure;
      // Counts occurrences on the command line, since the values cannot tell: "--dpi 300" stores
      // the same number as the default.
      if (app.count(figureOption) > 0 && !options.figuresFolder && !mapDpi) {
        throw CLI::ValidationError(figureOption, "needs --figures DIR (without it no figure is drawn)");
      }
    }
  } catch (const CLI::ParseError& e) {
    // CLI11 signals --help and --version as parse errors as well, so they arrive here too. exit()
    // prints their text to out and real errors to err, and returns 0 only for the former.
    const int status = app.exit(e, out, err);
    // CLI11 has its own non-zero code for each kind of error; all of them become kExitRefused, so
    // that scripts see only the documented statuses. A returned success is still a value, not an
    // empty optional, so the caller ends after help instead of starting a run.
    return status == 0 ? kExitSuccess : kExitRefused;
  }
  return std::nullopt;
}

}  // namespace quilmar
