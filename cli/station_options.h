// The batch tool's options for station tables: where the stations are, which columns hold
// what, the lines to cut and the station run's own outputs.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace quilmar {

struct BatchOptions;

struct StationRunOptions {
  std::optional<std::string> path;  // --stations
  // The texts of --x-column and --cba-column as given (a header name or a letter).
  std::optional<std::string> xColumnText;
  std::optional<std::string> cbaColumnText;
  std::optional<std::string> yColumn;
  std::optional<std::string> lonColumn;
  std::optional<std::string> latColumn;
  std::optional<std::string> crs;
  std::optional<std::array<double, 4>> line;  // E1, N1, E2, N2
  std::optional<double> halfWidth;
  std::optional<double> linesEvery;
  std::optional<double> azimuth;
  std::optional<std::array<double, 4>> area;
  std::optional<std::string> linesFile;
  std::optional<std::string> profilesOut;  // folder
  std::optional<std::string> sourceMap;    // .geojson, .gpkg or .csv
  std::optional<std::string> mapFigure;    // .png, .svg or .pdf
};

enum class SourceMapFormat { GeoJson, GeoPackage, Csv };

// The format a source map's path names by its extension (case ignored).
std::optional<SourceMapFormat> SourceMapFormatOf(const std::string& path);

// Declares the station options on `app`, bound to `options.stations`.
void DefineStationOptions(CLI::App& app, BatchOptions& options);

// After parsing: what the station options give together, as CLI11 errors (thrown), so that
// a bad combination is said against its option and ends with status 2.
void CheckStationOptions(const CLI::App& app, const BatchOptions& options);

}  // namespace quilmar
