// Declaring and checking the station options.
#include "cli/station_options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "cli/batch_options.h"
#include "cli/map_figure.h"
#include "core/number_text.h"
#include "core/path_names.h"

namespace quilmar {

namespace {

// "E1,N1,E2,N2": four numbers.
std::array<double, 4> FourNumbers(const std::string& option, const std::string& text) {
  // Filled in the order E1, N1, E2, N2; callers index it so, with A at 0 and 1 and B at 2 and 3.
  std::array<double, 4> values{};
  std::size_t start = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    // The first three numbers end at a comma, the fourth at the end of the text. For "1,2,3" the
    // ends are 1 and 3, then the third search finds no comma, so the value is nullopt and the text
    // is refused.
    const std::size_t end = k < 3 ? text.find(',', start) : text.size();
    const std::optional<double> value =
        end == std::string::npos ? std::nullopt : ParseDouble(text.substr(start, end - start), '.');
    // Infinities and NaN are refused with the texts that do not parse. The comma search in the
    // last round catches a fifth number: in "1,2,3,4,5" the fourth piece is "4,5".
    if (!value || !std::isfinite(*value) || (k == 3 && text.find(',', start) != std::string::npos)) {
      throw CLI::ValidationError(option, "'" + text + "' is not four numbers E1,N1,E2,N2 in metres");
    }
    values[k] = *value;
    // After a trailing comma `start` equals text.size(), where substr gives an empty text rather
    // than throwing.
    start = end + 1;
  }
  return values;
}

// Throws CLI11's validation error against `option`, so it is meant to be called while the command
// line is parsed; `what` only names the quantity in the message.
double PositiveMetres(const std::string& option, const std::string& text, const char* what) {
  const std::optional<double> value = ParseDouble(text, '.');
  if (!value || !std::isfinite(*value)) {
    throw CLI::ValidationError(option, "'" + text + "' is not a number (use '.' as decimal mark)");
  }
  // Zero is refused as well as negatives: neither a spacing nor a half-width of 0 is accepted.
  if (!(*value > 0)) throw CLI::ValidationError(option, std::string("the ") + what + " must be above 0");
  return *value;
}

// The callback runs only when the option is given, so an absent option leaves `target` at nullopt,
// which CheckStationOptions relies on. `target` is captured by reference and has to outlive the
// parse.
void AddText(CLI::App& app, const std::string& name, std::optional<std::string>& target,
             const char* type, const std::string& help) {
  app.add_option_function<std::string>(
         name, [&target](const std::string& text) { target = text; }, OptionHelp(help))
      ->type_name(type);
}

// Does not return. Callers count on that: the format of a source map, for one, is dereferenced
// right after a Refuse that runs when it is missing.
void Refuse(const std::string& option, const std::string& text) {
  throw CLI::ValidationError(option, text);
}

}  // namespace

// The extension is whatever RemoveExtension cuts off, dot included, put in lower case: "Map.GPKG"
// gives ".gpkg" and so GeoPackage. Any other ending, or none, gives nullopt.
std::optional<SourceMapFormat> SourceMapFormatOf(const std::string& path) {
  const std::string base = RemoveExtension(path);
  std::string extension = path.substr(base.size());
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which bytes of non-ASCII names can be.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".geojson" || extension == ".json") return SourceMapFormat::GeoJson;
  if (extension == ".gpkg") return SourceMapFormat::GeoPackage;
  if (extension == ".csv") return SourceMapFormat::Csv;
  return std::nullopt;
}

// The callbacks write straight into `options.stations`, so `options` must stay in place until
// parsing ends. Single values are checked as they are parsed; what depends on several options is
// left to CheckStationOptions. --x-column and --cba-column are not declared here, though their
// texts are kept in the same struct.
void DefineStationOptions(CLI::App& app, BatchOptions& options) {
  StationRunOptions& s = options.stations;
  AddText(app, "--stations", s.path, "FILE",
          "Cut the profiles from a table of stations instead of reading profiles: delimited "
          "text (comma, semicolon, tab or spaces) with a header line. --x-column and "
          "--y-column (easting, northing in metres) or --lon-column and --lat-column choose "
          "the coordinates, --cba-column the anomaly (default the column named CBA), each by "
          "header name or letter; the lines come from --line, --lines-every or --lines");
  AddText(app, "--y-column", s.yColumn, "COLUMN", "Column of the stations' northing (metres)");
  AddText(app, "--lon-column", s.lonColumn, "COLUMN",
          "Column of the stations' longitude (degrees), projected to --crs");
  AddText(app, "--lat-column", s.latColumn, "COLUMN", "Column of the stations' latitude (degrees)");
  AddText(app, "--crs", s.crs, "CRS",
          "The projected CRS of the stations (EPSG:32610, say): longitudes are projected to "
          "it (default the UTM zone of the stations' centre); eastings are taken to be in it");
  app.add_option_function<std::string>(
         "--line", [&s](const std::string& text) { s.line = FourNumbers("--line", text); },
         OptionHelp("Cut one profile along the line from A = (E1, N1) to B = (E2, N2), in "
                    "metres of the stations' CRS, taking the stations within --half-width"))
      ->type_name("E1,N1,E2,N2");
  app.add_option_function<std::string>(
         "--half-width",
         [&s](const std::string& text) { s.halfWidth = PositiveMetres("--half-width", text, "half-width"); },
         OptionHelp("Take the stations at most W metres either side of each line"))
      ->type_name("W");
  app.add_option_function<std::string>(
         "--lines-every",
         [&s](const std::string& text) { s.linesEvery = PositiveMetres("--lines-every", text, "spacing"); },
         OptionHelp("Cut parallel lines S metres apart across the stations (or --area), in "
                    "the direction --azimuth, each spanning the stations it covers; named "
                    "line_001, line_002, ... from the left"))
      ->type_name("S");
  app.add_option_function<std::string>(
         "--azimuth",
         [&s](const std::string& text) {
           const std::optional<double> value = ParseDouble(text, '.');
           // Written as a negated range so that NaN, for which both comparisons are false, is
           // refused too. Both ends are allowed.
           if (!value || !(*value >= -360 && *value <= 360)) {
             throw CLI::ValidationError("--azimuth", "'" + text + "' is not an angle from -360 to 360 degrees");
           }
           s.azimuth = *value;
         },
         OptionHelp("Direction of the parallel lines, degrees clockwise from north"))
      ->type_name("DEG");
  app.add_option_function<std::string>(
         "--area", [&s](const std::string& text) { s.area = FourNumbers("--area", text); },
         OptionHelp("Cut the parallel lines across the rectangle of these two corners only"))
      ->type_name("E1,N1,E2,N2");
  AddText(app, "--lines", s.linesFile, "FILE",
          "Cut the lines of FILE: one a row, name,E1,N1,E2,N2,half-width (commas, "
          "semicolons, tabs or spaces; # comments and a header row are passed over)");
  AddText(app, "--profiles-out", s.profilesOut, "DIR",
          "Also write each cut profile as a profile file DIR/LINE.txt");
  AddText(app, "--source-map", s.sourceMap, "FILE",
          "Write every source of every line at its map position: GeoJSON (.geojson, "
          "longitude and latitude), GeoPackage (.gpkg, in the stations' CRS) or CSV (.csv)");
  AddText(app, "--map-figure", s.mapFigure, "FILE",
          "Draw the stations coloured by anomaly, the lines and the sources sized by depth, "
          "with a scale bar and the CRS, as PNG, SVG or PDF (by the extension; --dpi applies)");
}

// Goes from the general to the particular: column texts first, with or without a station table,
// then the options that make no sense without --stations, then the combinations within a station
// run. The first fault found throws. RunStationLines and its helpers dereference many of these
// optionals without testing them, so relaxing a check here means adding one there.
void CheckStationOptions(const CLI::App& app, const BatchOptions& options) {
  const StationRunOptions& s = options.stations;
  // A number is most likely a column counted from 1, which would choose the wrong one.
  for (const auto& [name, text] : {std::pair{"--x-column", &s.xColumnText}, {"--cba-column", &s.cbaColumnText},
                                   {"--y-column", &s.yColumn}, {"--lon-column", &s.lonColumn},
                                   {"--lat-column", &s.latColumn}}) {
    // The empty test matters because all_of is true for an empty range. "3" is refused, while
    // "CBA2" passes.
    if (*text && !(*text)->empty() &&
        std::all_of((*text)->begin(), (*text)->end(), [](char c) { return c >= '0' && c <= '9'; })) {
      Refuse(name, "'" + **text + "' is not a column letter A to Z nor a header name");
    }
  }
  // --x-column and --cba-column are left out because they also apply to ordinary profile files.
  // Each name listed must be declared on `app`, since CLI11's count throws for an option it does
  // not know.
  const char* own[] = {"--y-column", "--lon-column", "--lat-column", "--crs", "--line",
                       "--half-width", "--lines-every", "--azimuth", "--area", "--lines",
                       "--profiles-out", "--source-map", "--map-figure"};
  if (!s.path) {
    for (const char* name : own) {
      if (app.count(name) > 0) Refuse(name, "needs --stations FILE");
    }
    // A profile's column may be named by its header, which standard input cannot show
    // before it is read.
    const bool fromInput = std::find(options.profiles.begin(), options.profiles.end(), "-") != options.profiles.end();
    for (const auto& [name, text] : {std::pair{"--x-column", &s.xColumnText}, {"--cba-column", &s.cbaColumnText}}) {
      // A header name is let through when no profile is "-"; a column letter is accepted either
      // way.
      if (*text && !ColumnIndexOfLetter(**text) && fromInput) {
        Refuse(name, "'" + **text + "' is not a column letter A to Z (standard input has no header to name it)");
      }
    }
    return;
  }
  if (!options.profiles.empty() || options.listPath) {
    Refuse("--stations", "cuts its own profiles: give no PROFILE and no --list with it");
  }
  // None and several are both refused: --line with --lines gives 2. Past this point exactly one is
  // set, which MakeLines relies on when it takes the line file as its last case.
  const int ways = (s.line ? 1 : 0) + (s.linesEvery ? 1 : 0) + (s.linesFile ? 1 : 0);
  if (ways != 1) Refuse("--stations", "needs exactly one of --line, --lines-every and --lines");
  // Only one of the two can be set here, so the message names the option actually given.
  if ((s.line || s.linesEvery) && !s.halfWidth) {
    Refuse(s.line ? "--line" : "--lines-every", "needs --half-width W");
  }
  if (s.linesFile && s.halfWidth) Refuse("--half-width", "is given for each line in --lines FILE");
  if (s.linesEvery && !s.azimuth) Refuse("--lines-every", "needs --azimuth DEG");
  if (!s.linesEvery) {
    for (const char* name : {"--azimuth", "--area"}) {
      if (app.count(name) > 0) Refuse(name, "needs --lines-every S");
    }
  }
  // True as soon as either is given, so that half a pair is refused below, against the half that
  // was given.
  const bool lonLat = s.lonColumn || s.latColumn;
  if (lonLat && (!s.lonColumn || !s.latColumn)) {
    Refuse(s.lonColumn ? "--lon-column" : "--lat-column", "needs both --lon-column and --lat-column");
  }
  if (lonLat && (s.xColumnText || s.yColumn)) {
    Refuse("--lon-column", "takes the place of --x-column and --y-column: give one pair");
  }
  // With the pair test above, this guarantees that RequestOf finds both texts of whichever pair it
  // reads.
  if (!lonLat && (!s.xColumnText || !s.yColumn)) {
    Refuse("--stations", "needs --x-column and --y-column (easting, northing) or --lon-column "
                         "and --lat-column");
  }
  // DrawMap dereferences the format without testing it, so an unknown extension has to stop here.
  if (s.mapFigure && !MapFigureFormatOf(*s.mapFigure)) {
    Refuse("--map-figure", "'" + *s.mapFigure + "' ends in none of .png, .svg and .pdf");
  }
  if (s.sourceMap) {
    const std::optional<SourceMapFormat> format = SourceMapFormatOf(*s.sourceMap);
    if (!format) Refuse("--source-map", "'" + *s.sourceMap + "' ends in none of .geojson, .gpkg and .csv");
    // CSV can do without a CRS. Longitude and latitude columns need no --crs either, as the UTM
    // zone of the stations' centre is the default; plain eastings have no such default.
    if (*format != SourceMapFormat::Csv && !lonLat && !s.crs) {
      Refuse("--source-map", "a GeoJSON or GeoPackage map needs the stations' CRS: give --crs");
    }
  }
}

}  // namespace quilmar
