// From a station table to profile runs and a source map.
#include "cli/station_run.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cli/drawing_part.h"
#include "cli/geo_part.h"
#include "cli/map_figure.h"
#include "cli/output_checks.h"
#include "cli/station_options.h"
#include "core/number_text.h"
#include "core/path_names.h"
#include "stations/line_cut.h"
#include "stations/messages.h"
#include "stations/source_map.h"
#include "stations/station_lines.h"
#include "stations/station_table.h"

namespace quilmar {

namespace {

// Begins each message this code writes to the error stream, whether written at once or held in the
// notes.
constexpr const char* kProgram = kBatchProgramPrefix;

// Whitespace leaves the switch and gives nullopt, so the request then carries no chosen delimiter.
std::optional<TableDelimiter> StationDelimiter(FieldDelimiter delimiter) {
  switch (delimiter) {
    case FieldDelimiter::Comma: return TableDelimiter::Comma;
    case FieldDelimiter::Semicolon: return TableDelimiter::Semicolon;
    case FieldDelimiter::Tab: return TableDelimiter::Tab;
    case FieldDelimiter::Space: return TableDelimiter::Spaces;
    case FieldDelimiter::Whitespace: break;  // not chosen: seen from the header
  }
  return std::nullopt;
}

// Relies on CheckStationOptions having run: the path and both texts of the chosen coordinate pair
// are dereferenced untested. With --lon-column, x is the longitude and y the latitude.
StationReadRequest RequestOf(const StationRunOptions& s, const BatchOptions& options,
                             const GeoPart* geo) {
  StationReadRequest request;
  request.path = *s.path;
  request.lonLat = s.lonColumn.has_value();
  request.xColumn = request.lonLat ? *s.lonColumn : *s.xColumnText;
  request.yColumn = request.lonLat ? *s.latColumn : *s.yColumn;
  request.valueColumn = s.cbaColumnText.value_or("CBA");
  request.crs = s.crs;
  request.delimiter = StationDelimiter(options.delimiter);
  if (geo) {
    // The function keeps the pointer, not a copy, so the geodesy part must outlive the request.
    // Without a part the member is left as it was made.
    request.projections = [geo](const std::string& crs, std::string& error) { return geo->Projection(crs, error); };
  }
  return request;
}

// True when the two paths name one file (either may not exist yet).
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  // Catches links and differing spellings, but only for files that exist; otherwise it fails and
  // the resolved paths are compared instead.
  if (std::filesystem::equivalent(a, b, ec)) return true;
  const auto canonicalA = std::filesystem::weakly_canonical(a, ec);
  // A path that cannot be resolved counts as a different file.
  if (ec) return false;
  const auto canonicalB = std::filesystem::weakly_canonical(b, ec);
  return !ec && canonicalA == canonicalB;
}

// One station run, its methods being the steps that RunStationLines calls in order. Each step that
// can fail returns an exit status, having already said why, and kExitSuccess means go on.
// ReadStations fills the table that MakeLines and Cut work from, and Cut fills the lists that the
// later writers use. It holds references only, so the options and the output must outlive it.
class Run {
 public:
  Run(const BatchOptions& batchOptions, const BatchOutput& batchOutput)
      : options(batchOptions), output(batchOutput), s(batchOptions.stations) {}

  const BatchOptions& options;
  const BatchOutput& output;
  const StationRunOptions& s;
  StationTable table;
  // Entry i of `cuts`, `names` and `texts` belongs to the same line; Cut appends to all three
  // together, and a skipped line is in none of them. Reports are matched to cuts by that index
  // too.
  std::vector<CutProfile> cuts;  // the lines run, in order
  std::vector<std::string> names;
  std::vector<std::string> texts;

  // What the run says about the stations and the lines, held until every check passed, so
  // that a refused run says one line.
  std::string notes;
  // Null until LoadDrawing succeeds, and for good without --map-figure.
  const MapFigureWriter* mapWriter = nullptr;
  // Stays null when nothing is projected, that is with eastings and no --crs. Later steps test it
  // to know whether longitudes can be worked out.
  const GeoPart* geoPart = nullptr;

  bool Says(Verbosity level) const { return options.verbosity >= level; }

  // Only gathers the text; RunStationLines prints it once, after the last check.
  void Note(Verbosity level, const std::string& text) {
    if (Says(level)) notes += kProgram + text + '\n';
  }

  // Writes at once, past the held notes, and hands the status back so that a step can end with
  // `return Fail(...)`.
  int Fail(int status, const std::string& text) {
    output.err << kProgram << text << '\n' << std::flush;
    return status;
  }

  // The geodesy part, loaded before the stations are read when the run projects (its
  // hundred libraries take longer to load than eastings take to cut).
  int LoadGeo() {
    // Looking at the longitude column is enough, as CheckStationOptions refuses one of the pair
    // without the other.
    const bool projects = s.lonColumn || s.crs;
    if (!projects) return kExitSuccess;
    geoPart = output.geo;
    std::string error;
    // A part already supplied with the output is preferred; the library is loaded only when there
    // is none.
    if (!geoPart) geoPart = LoadGeoPart(error);
    if (!geoPart) return Fail(kExitFileError, "--stations: cannot project or write GeoPackages: " + error);
    return kExitSuccess;
  }

  int ReadStations() {
    const StationReadOutcome read = ReadStationTable(RequestOf(s, options, geoPart), table);
    // A table that cannot be opened is a file error; one that opens but cannot be used is refused,
    // with a different exit status.
    if (read.kind == StationReadKind::OpenFailed) return Fail(kExitFileError, read.message);
    if (read.kind != StationReadKind::Read) return Fail(kExitRefused, read.message);
    if (Says(Verbosity::Normal)) {
      std::string said = FormatInteger(static_cast<int64_t>(table.east.size())) + " stations read from " + table.path;
      if (table.skippedRows > 0) {
        said += " (" + FormatInteger(table.skippedRows) + " rows with an empty cell passed over)";
      }
      if (!table.crs.empty()) {
        said += ", in " + table.crs + (table.crsByDefault ? " (the UTM zone of their centre)" : "");
      }
      Note(Verbosity::Normal, said);
    }
    return kExitSuccess;
  }

  // Fills `lines` in one of three ways, of which CheckStationOptions has made sure exactly one is
  // given.
  int MakeLines(std::vector<StationLine>& lines) {
    if (s.line) {
      const auto& l = *s.line;
      // Named after the table: "data/north.csv" gives "north_line". A stem that does not make a
      // valid line name falls back on plain "line", since the name becomes part of file names.
      lines.push_back({std::filesystem::path(*s.path).stem().string() + "_line", l[0], l[1], l[2],
                       l[3], *s.halfWidth});
      if (!IsLineName(lines[0].name)) lines[0].name = "line";
      if (const std::optional<std::string> fault = LineFault(lines)) {
        return Fail(kExitRefused, "--line: " + *fault);
      }
    } else if (s.linesEvery) {
      std::optional<MapArea> area;
      if (s.area) area = MapArea{(*s.area)[0], (*s.area)[1], (*s.area)[2], (*s.area)[3]};
      std::size_t count = 0;
      // `count` is how many lines the spacing calls for, and is tested before the lines are used,
      // so a tiny spacing over a wide survey is refused with its number.
      lines = ParallelLines(table, {*s.linesEvery, *s.azimuth, *s.halfWidth, area}, &count);
      if (count > kMaxParallelLines) {
        return Fail(kExitRefused, "--lines-every: " + FormatGeneral(*s.linesEvery, '.') + " m makes " +
                                      (count == SIZE_MAX ? std::string("too many") : FormatInteger(static_cast<int64_t>(count))) +
                                      " lines across the stations, more than " +
                                      FormatInteger(static_cast<int64_t>(kMaxParallelLines)));
      }
      if (lines.empty()) {
        return Fail(kExitRefused, "--area: no station of " + table.path + " lies in the area");
      }
    } else {
      std::string error;
      if (!ReadLineFile(*s.linesFile, lines, error)) {
        std::error_code ec;
        // The status tells a line file that is there but was not accepted from one that does not
        // exist.
        return Fail(std::filesystem::exists(*s.linesFile, ec) ? kExitRefused : kExitFileError, error);
      }
    }
    return kExitSuccess;
  }

  // Without --profiles-out the folder is that of the station table: "data/north.csv" and line_001
  // give "data/line_001.txt". That file is then not written; the path still serves as the
  // profile's name and as the base of its outputs.
  std::string ProfilePathOf(const std::string& name) const {
    const std::filesystem::path folder =
        s.profilesOut ? std::filesystem::path(*s.profilesOut) : std::filesystem::path(*s.path).parent_path();
    return (folder / (name + ".txt")).string();
  }

  int Cut(const std::vector<StationLine>& lines) {
    std::size_t skipped = 0;
    for (const StationLine& line : lines) {
      CutProfile cut = CutLine(table, line);
      // Parallel lines are made on the stations; a line given that holds none is a mistake.
      if (cut.stations == 0 && !s.linesEvery) {
        return Fail(kExitRefused, "line " + line.name + " " + std::string(stations_msg::kOutsideStations) +
                                      " of " + table.path);
      }
      // Too few stations is no error for a single line among many: it is noted and left out of the
      // lists, and only a run left with no profile at all fails.
      if (cut.skipped) {
        ++skipped;
        Note(Verbosity::Normal, CutSummaryText(cut));
        continue;
      }
      Note(Verbosity::Verbose, CutSummaryText(cut));
      names.push_back(ProfilePathOf(line.name));
      texts.push_back(CutProfileText(cut));
      cuts.push_back(std::move(cut));
    }
    // Each line that gets through the loop is either cut or skipped, so the last two numbers add
    // up to the first: 12 lines may be 9 cut and 3 skipped.
    Note(Verbosity::Normal, FormatInteger(static_cast<int64_t>(lines.size())) + " lines: " +
                                FormatInteger(static_cast<int64_t>(cuts.size())) + " profiles cut, " +
                                FormatInteger(static_cast<int64_t>(skipped)) + " skipped");
    if (cuts.empty()) {
      // For a single line the reason it was skipped is the message. Its cut was local to the loop,
      // so it is made again to get the text.
      return Fail(kExitRefused, lines.size() == 1 ? CutSummaryText(CutLine(table, lines[0]))
                                                  : "none of the " + FormatInteger(static_cast<int64_t>(lines.size())) +
                                                        " lines holds enough stations for a profile");
    }
    return kExitSuccess;
  }

  // Nothing is written over the stations or the lines, and every output can be made.
  int CheckOutputs(const std::vector<StationLine>& lines) {
    // Paths are gathered first and then compared with each input, the option or line being kept
    // beside each path to begin the message.
    std::vector<std::string> inputs{*s.path};
    if (s.linesFile) inputs.push_back(*s.linesFile);
    std::vector<std::pair<std::string, std::string>> outputs;  // option, path
    if (s.sourceMap) outputs.emplace_back("--source-map", *s.sourceMap);
    if (s.mapFigure) outputs.emplace_back("--map-figure", *s.mapFigure);
    if (s.profilesOut) {
      for (const StationLine& line : lines) outputs.emplace_back("--profiles-out", ProfilePathOf(line.name));
    }
    // Each line's own table and netCDF file, named as a profile file's would be.
    for (const StationLine& line : lines) {
      // With an output folder "res", line_001 gives res/line_001.csv and res/line_001.nc. Both are
      // compared with the inputs whatever outputs the options ask for.
      const std::string base =
          options.outFolder ? (std::filesystem::path(*options.outFolder) / line.name).string()
                            : RemoveExtension(ProfilePathOf(line.name));
      outputs.emplace_back("line " + line.name, base + ".csv");
      outputs.emplace_back("line " + line.name, base + ".nc");
    }
    for (const auto& [option, path] : {std::pair{"--csv", &options.csvPath}, {"--json", &options.jsonPath},
                                       {"--netcdf", &options.netcdfPath}}) {
      // "-" is not taken as a file path here and is left out of the comparison.
      if (*path && **path != "-") outputs.emplace_back(option, **path);
    }
    for (const auto& [option, path] : outputs) {
      for (const std::string& input : inputs) {
        if (SameFile(path, input)) return Fail(kExitRefused, option + ": " + path + " would replace the input " + input);
      }
    }
    if (s.profilesOut) {
      if (const int error = FolderRefusal(*s.profilesOut); error != 0) {
        return Fail(kExitFileError, "--profiles-out: cannot make files in " + *s.profilesOut + ": " + std::strerror(error));
      }
    }
    for (const auto& [option, path] : outputs) {
      // Only the two map files are tried for writing here; the rest of the list is just compared
      // with the inputs.
      if (option != "--source-map" && option != "--map-figure") continue;
      if (const int error = OutputRefusal(path); error != 0) {
        return Fail(kExitFileError, option + ": cannot write " + path + ": " + std::strerror(error));
      }
    }
    return kExitSuccess;
  }

  int WriteProfiles() {
    if (!s.profilesOut) return kExitSuccess;
    std::error_code ec;
    // A folder that already exists is no error. The first file that fails ends the step, and those
    // written before it stay.
    std::filesystem::create_directories(*s.profilesOut, ec);
    if (ec) return Fail(kExitFileError, "cannot create the folder " + *s.profilesOut + ": " + ec.message());
    for (std::size_t i = 0; i < names.size(); ++i) {
      std::string error;
      if (!WriteWholeText(names[i], texts[i], error)) return Fail(kExitFileError, error);
      if (Says(Verbosity::Verbose)) output.err << kProgram << "wrote " << names[i] << '\n';
    }
    return kExitSuccess;
  }

  // Turns each picked source's distance along its line into an easting and northing, using the cut
  // with the same index as the report. The loop stops at the shorter list, so with 2 reports for 3
  // cuts the third line adds no sources.
  std::vector<MappedSource> MappedSources(const std::vector<ProfileReport>& reports) const {
    std::vector<MappedSource> sources;
    for (std::size_t i = 0; i < reports.size() && i < cuts.size(); ++i) {
      for (const SourcePick& pick : reports[i].sources) {
        MappedSource m;
        m.line = cuts[i].line.name;
        MapPositionOf(cuts[i], pick.distance, m.east, m.north);
        m.distance = pick.distance;
        m.depth = pick.depth;
        m.depthLow = pick.depthLow;
        m.depthHigh = pick.depthHigh;
        m.nStar = pick.nStar;
        m.gn = pick.gn;
        m.kind = SourceKindName(pick.kind);
        sources.push_back(std::move(m));
      }
    }
    return sources;
  }

  // Takes the sources by value because longitudes are added to them here, while DrawMap goes on to
  // use the caller's list.
  int WriteSourceMap(std::vector<MappedSource> sources) {
    if (!s.sourceMap) return kExitSuccess;
    std::string error;
    std::unique_ptr<MapProjection> projection;
    // With eastings and no --crs this is passed over and `projection` stays null, which is how the
    // CSV writer below learns that there are no longitudes.
    if (!table.crs.empty() && geoPart) {
      projection = geoPart->Projection(table.crs, error);
      if (!projection || !AddLongitudes(sources, *projection, error)) {
        return Fail(kExitFileError, "--source-map: " + error);
      }
    }
    bool written = false;
    // The format was checked with the options, so the dereference holds a value.
    switch (*SourceMapFormatOf(*s.sourceMap)) {
      case SourceMapFormat::GeoJson:
        written = WriteWholeText(*s.sourceMap, SourceMapGeoJson(sources, table.crs), error);
        break;
      case SourceMapFormat::GeoPackage:
        // Checked with the options: a GeoPackage needs the CRS, so the part is loaded.
        written = geoPart && geoPart->WriteGeoPackage(*s.sourceMap, sources, table.crs, error);
        break;
      case SourceMapFormat::Csv:
        written = WriteWholeText(*s.sourceMap, SourceMapCsv(sources, table.crs, projection != nullptr), error);
        break;
    }
    if (!written) return Fail(kExitFileError, error);
    if (Says(Verbosity::Normal)) {
      // The count of lines is that of the profiles cut, including those in which no source was
      // found.
      output.err << kProgram << "source map: " << sources.size() << " sources of " << cuts.size()
                 << " lines in " << *s.sourceMap << '\n' << std::flush;
    }
    return kExitSuccess;
  }
  // The drawing part, loaded before any work when a map figure is asked for.
  int LoadDrawing() {
    if (!s.mapFigure) return kExitSuccess;
    std::string error;
    const DrawingPart* drawing = LoadDrawingPart(error);
    // Null either because the part did not load or because it offers no map writer; the message
    // has a text of its own for when `error` is empty.
    mapWriter = drawing ? drawing->Maps() : nullptr;
    if (!mapWriter) {
      return Fail(kExitFileError, "--map-figure: cannot draw: " + (error.empty() ? std::string("no map drawing") : error));
    }
    return kExitSuccess;
  }

  int DrawMap(const std::vector<MappedSource>& sources) {
    if (!s.mapFigure) return kExitSuccess;
    MapFigure map;
    map.stationEast = table.east;
    map.stationNorth = table.north;
    map.stationValue = table.value;
    const std::string valueColumn = s.cbaColumnText.value_or("CBA");
    // The option may be a column letter, so the figure is labelled with the header's own name for
    // that column, or with the text as given if no column is found.
    const std::optional<int> column = FindColumn(table.header, valueColumn);
    map.valueName = column ? table.header[static_cast<std::size_t>(*column)] : valueColumn;
    // Lines skipped by Cut are not drawn.
    for (const CutProfile& cut : cuts) {
      map.lines.push_back({cut.line.name, cut.line.ax, cut.line.ay, cut.line.bx, cut.line.by});
    }
    for (const MappedSource& source : sources) map.sources.push_back({source.east, source.north, source.depth});
    map.crs = table.crs;
    std::string error;
    const FigureFile file{*s.mapFigure, *MapFigureFormatOf(*s.mapFigure), options.figureDpi};
    // LoadDrawing has succeeded by now, so with --map-figure the writer is not null.
    if (!mapWriter->WriteMapFigure(map, file, error)) return Fail(kExitFileError, "--map-figure: " + error);
    if (Says(Verbosity::Verbose)) output.err << kProgram << "wrote " << *s.mapFigure << '\n';
    return kExitSuccess;
  }
};

}  // namespace

// The order matters. The geodesy part comes before the stations that need projecting, and
// everything up to LoadDrawing runs before the first profile is written, so a refusal on the way
// leaves no profile files behind. The cut profiles then go through RunProfileTexts in memory, and
// its reports feed both maps.
int RunStationLines(const BatchOptions& options, const BatchOutput& output) {
  Run run{options, output};
  if (const int status = run.LoadGeo(); status != kExitSuccess) return status;
  if (const int status = run.ReadStations(); status != kExitSuccess) return status;
  std::vector<StationLine> lines;
  if (const int status = run.MakeLines(lines); status != kExitSuccess) return status;
  if (const int status = run.CheckOutputs(lines); status != kExitSuccess) return status;
  if (const int status = run.Cut(lines); status != kExitSuccess) return status;
  if (const int status = run.LoadDrawing(); status != kExitSuccess) return status;
  // From here on messages go straight out, since the steps that can refuse the run have passed.
  output.err << run.notes << std::flush;
  if (const int status = run.WriteProfiles(); status != kExitSuccess) return status;

  // The cut profiles are ordinary profile texts: distance in A, the anomaly in B.
  BatchOptions lineOptions = options;
  lineOptions.xColumn = 0;
  lineOptions.cbaColumn = 1;
  lineOptions.delimiter = FieldDelimiter::Whitespace;
  // These texts name columns of the station table, which the two-column cut profiles do not have;
  // the indices set above take their place. Only the copy is changed, as `run` still refers to the
  // original options.
  lineOptions.stations.xColumnText.reset();
  lineOptions.stations.cbaColumnText.reset();
  std::vector<ProfileReport> reports;
  // Lines from a file or across the stations are a survey however many remain.
  const bool survey = !options.stations.line.has_value();
  // Not returned at once: the source map and the figure are still made from whatever reports came
  // back.
  int status = RunProfileTexts(lineOptions, output, run.names, run.texts, survey, reports);
  const std::vector<MappedSource> sources = run.MappedSources(reports);
  // A failed map or figure replaces the status of the profiles, and a failed figure that of the
  // map. When both succeed, the status of the profiles stands.
  if (const int mapStatus = run.WriteSourceMap(sources); mapStatus != kExitSuccess) status = mapStatus;
  if (const int figureStatus = run.DrawMap(sources); figureStatus != kExitSuccess) status = figureStatus;
  return status;
}

}  // namespace quilmar
