// The batch tool on station tables: the measured Geysers line cut and run as a profile,
// parallel lines over stations made above a buried sphere placing it on the map, and each
// bad input refused with one line, status 2 and nothing written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "batch_test_support.h"

namespace quilmar {
namespace {

using testing_support::BatchResult;
using testing_support::RunBatchCommand;
using testing_support::ScratchDir;
using ::testing::HasSubstr;

std::string RealData(const std::string& name) {
  return std::string(QUILMAR_SOURCE_DIR) + "/tests/data/real/" + name;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::pair<double, double>> ProfilePoints(const std::string& path) {
  std::istringstream in(ReadAll(path));
  std::string header;
  std::getline(in, header);
  std::vector<std::pair<double, double>> points;
  for (double x = 0, v = 0; in >> x >> v;) points.emplace_back(x, v);
  return points;
}

std::set<std::string> FilesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    names.insert(std::filesystem::relative(entry.path(), folder).string());
  }
  return names;
}

TEST(StationRun, TheGeysersLineFromLongitudesIsThePublishedProfileAndItsSourcesAreMapped) {
  ScratchDir scratch;
  const std::string map = scratch.PathOf("sources.geojson");
  const std::string json = scratch.PathOf("run.json");
  const BatchResult r = RunBatchCommand(
      {"--stations", RealData("clvf_stations.csv"), "--lon-column", "lonWGS84", "--lat-column",
       "D", "--cba-column", "cba", "--line", "505000,4286000,526000,4305000", "--half-width",
       "2000", "--profiles-out", scratch.PathOf("profiles"), "--out-dir", scratch.PathOf("out"),
       "--source-map", map, "--json", json, "--resample", "auto"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.err, HasSubstr("2929 stations read from"));
  EXPECT_THAT(r.err, HasSubstr("in EPSG:32610 (the UTM zone of their centre)"));
  // The profile written is the published one, within a metre.
  const auto cut = ProfilePoints(scratch.PathOf("profiles/clvf_stations_line.txt"));
  const auto published = ProfilePoints(RealData("clvf_geysers_sw_ne.txt"));
  ASSERT_EQ(cut.size(), 138u);
  for (std::size_t i = 0; i < cut.size(); ++i) {
    EXPECT_NEAR(cut[i].first, published[i].first, 1.0) << i;
    EXPECT_EQ(cut[i].second, published[i].second) << i;
  }
  EXPECT_TRUE(std::filesystem::exists(scratch.PathOf("out/clvf_stations_line.csv")) ||
              !r.out.empty());
  // One feature a source of the run, each on the line between A and B.
  const nlohmann::json document = nlohmann::json::parse(ReadAll(json));
  const auto& sources = document["profiles"][0]["picks"]["sources"];
  const nlohmann::json features = nlohmann::json::parse(ReadAll(map))["features"];
  ASSERT_EQ(features.size(), sources.size());
  ASSERT_GT(features.size(), 0u);
  for (std::size_t i = 0; i < features.size(); ++i) {
    const auto& p = features[i]["properties"];
    EXPECT_EQ(p["line"], "clvf_stations_line");
    EXPECT_NEAR(p["depth_m"].get<double>(), sources[i]["depth_m"].get<double>(), 1e-3);
    const double e = p["easting_m"], n = p["northing_m"];
    // On the line: across it 0, along it from A the offset of the first station plus x.
    const double ux = 21000 / std::hypot(21000.0, 19000.0), uy = 19000 / std::hypot(21000.0, 19000.0);
    EXPECT_NEAR((e - 505000) * uy - (n - 4286000) * ux, 0, 1e-3);
    EXPECT_NEAR((e - 505000) * ux + (n - 4286000) * uy,
                979.7 + sources[i]["distance_m"].get<double>(), 1.0);
    const double lon = features[i]["geometry"]["coordinates"][0];
    EXPECT_GT(lon, -122.95);
    EXPECT_LT(lon, -122.70);
  }
}

// Stations on a jittered 150 m grid over 16 x 16 km above a sphere 2000 m deep under
// (8000, 8000), whose anomaly peaks at 5 mGal.
std::string SphereStations() {
  constexpr double kDepth = 2000, kCentre = 8000;
  std::string text = "name;east;north;g\n";
  uint32_t state = 12345;
  auto jitter = [&state] {
    state = state * 1664525u + 1013904223u;
    return (static_cast<double>(state >> 8) / 16777216.0 - 0.5) * 60.0;
  };
  int k = 0;
  for (double n = 0; n <= 16000; n += 150) {
    for (double e = 0; e <= 16000; e += 150) {
      const double x = e + jitter(), y = n + jitter();
      const double r2 = (x - kCentre) * (x - kCentre) + (y - kCentre) * (y - kCentre);
      const double g = 5.0 * kDepth * kDepth * kDepth / std::pow(r2 + kDepth * kDepth, 1.5);
      char row[96];
      std::snprintf(row, sizeof row, "S%d;%.3f;%.3f;%.6f\n", k++, x, y, g);
      text += row;
    }
  }
  return text;
}

struct MapRow {
  std::string line;
  double east = 0, north = 0, depth = 0;
};

std::vector<MapRow> SourceRows(const std::string& csv) {
  std::istringstream in(csv);
  std::string row;
  std::getline(in, row);
  std::vector<MapRow> rows;
  while (std::getline(in, row)) {
    std::vector<std::string> f;
    for (std::istringstream fields(row); std::getline(fields, row, ',');) f.push_back(row);
    rows.push_back({f[0], std::stod(f[1]), std::stod(f[2]), std::stod(f[6])});
  }
  return rows;
}

TEST(StationRun, ParallelLinesOverABuriedSpherePlaceItOnTheMap) {
  ScratchDir scratch;
  const std::string stations = scratch.Write("sphere.csv", SphereStations());
  const BatchResult r = RunBatchCommand(
      {"--stations", stations, "--x-column", "east", "--y-column", "north", "--cba-column", "D",
       "--lines-every", "1000", "--azimuth", "90", "--half-width", "100", "--resample", "auto",
       "--out-dir", scratch.PathOf("out"), "--source-map", scratch.PathOf("map.csv"), "-q"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Sixteen lines across the 15.94 km the stations span north to south, each with its own
  // outputs.
  const std::set<std::string> written = FilesIn(scratch.PathOf("out"));
  EXPECT_EQ(std::count_if(written.begin(), written.end(),
                          [](const std::string& name) { return name.ends_with(".csv"); }),
            16);
  EXPECT_TRUE(written.count("line_001.csv") && written.count("line_016.csv"));
  // The lines within 1 km of the centre see the sphere at its easting, at the depth of its
  // centre seen from the line.
  const std::vector<MapRow> rows = SourceRows(ReadAll(scratch.PathOf("map.csv")));
  std::set<std::string> near;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const MapRow& strongest = rows[i];  // the first of its line: the picks come strongest first
    if ((i > 0 && rows[i - 1].line == strongest.line) || std::fabs(strongest.north - 8000) > 1000) continue;
    const double seen = std::hypot(2000.0, strongest.north - 8000);
    EXPECT_NEAR(strongest.east, 8000, 100) << strongest.line;
    EXPECT_NEAR(strongest.depth, seen, 0.1 * seen) << strongest.line;
    near.insert(strongest.line);
  }
  EXPECT_EQ(near, (std::set<std::string>{"line_008", "line_009"}));
}

TEST(StationRun, ALineWithTooFewStationsIsSkippedAndTheOthersRun) {
  ScratchDir scratch;
  const std::string stations = scratch.Write("sphere.csv", SphereStations());
  const std::string lines = scratch.Write(
      "lines.txt", "name e1 n1 e2 n2 half_width\nmiddle 0 8000 16000 8000 100\n"
                   "corner 15900 15900 16100 16100 20\n");
  const BatchResult r = RunBatchCommand({"--stations", stations, "--x-column", "B", "--y-column",
                                         "north", "--cba-column", "g", "--lines", lines,
                                         "--out-dir", scratch.PathOf("out")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.err, HasSubstr("corner: 1 stations, 1 points"));
  EXPECT_THAT(r.err, HasSubstr("skipped: 1 points from 1 stations, fewer than a profile needs"));
  EXPECT_THAT(r.err, HasSubstr("2 lines: 1 profiles cut, 1 skipped"));
  EXPECT_TRUE(std::filesystem::exists(scratch.PathOf("out/middle.csv")));
  EXPECT_FALSE(std::filesystem::exists(scratch.PathOf("out/corner.csv")));
}

struct RefusalCase {
  const char* name;
  std::vector<std::string> arguments;  // after --stations STATIONS; LINES names the lines file
  const char* said;
};

class StationRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(StationRefusals, SayOneLineExitTwoAndWriteNothing) {
  ScratchDir scratch;
  const std::string stations = scratch.Write("st.csv", "id,east,north,cba,lon,lat\n"
                                                       "a,0,0,1,-123,38\nb,100,0,2,-123,38.1\n"
                                                       "c,200,0,3,-123,38.2\n");
  scratch.Write("lines.txt", "one,0,0,100,0,10\none,0,0,200,0,10\n");
  std::vector<std::string> arguments{"--stations", stations};
  for (std::string a : GetParam().arguments) {
    if (a == "LINES") a = scratch.PathOf("lines.txt");
    if (a.starts_with("OUT")) a = scratch.PathOf("out" + a.substr(3));
    arguments.push_back(a);
  }
  const std::set<std::string> before = FilesIn(scratch.root());
  const BatchResult r = RunBatchCommand(arguments);
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_THAT(r.err, HasSubstr(GetParam().said));
  // One line, and for a refused option CLI11's pointer to the help.
  const std::string hint = "Run with --help for more information.\n";
  const std::string said = r.err.ends_with(hint) ? r.err.substr(0, r.err.size() - hint.size()) : r.err;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << r.err;
  EXPECT_EQ(FilesIn(scratch.root()), before);
  EXPECT_EQ(ReadAll(stations).substr(0, 24), "id,east,north,cba,lon,la");
}

const std::vector<std::string> kEastNorth{"--x-column", "east", "--y-column", "north"};

std::vector<std::string> With(std::vector<std::string> more, std::vector<std::string> columns = kEastNorth) {
  columns.insert(columns.end(), more.begin(), more.end());
  return columns;
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, StationRefusals,
    ::testing::Values(
        RefusalCase{"UnknownColumnListsTheHeader",
                    With({"--line", "0,0,200,0", "--half-width", "5"}, {"--x-column", "x", "--y-column", "north"}),
                    "st.csv has no column 'x' (easting); its header is: id, east, north, cba, lon, lat"},
        RefusalCase{"HalfWidthZero", With({"--line", "0,0,200,0", "--half-width", "0"}),
                    "--half-width: the half-width must be above 0"},
        RefusalCase{"NegativeHalfWidth", With({"--lines-every", "10", "--azimuth", "0", "--half-width=-1"}),
                    "the half-width must be above 0"},
        RefusalCase{"LineOutsideTheStations", With({"--line", "0,5000,200,5000", "--half-width", "5"}),
                    "line st_line lies outside the stations"},
        RefusalCase{"TooFewStationsOnTheOnlyLine", With({"--line", "0,0,200,0", "--half-width", "5"}),
                    "st_line: 3 stations, 3 points, from 0 m after A; skipped: 3 points from 3 "
                    "stations, fewer than a profile needs (10)"},
        RefusalCase{"TwoLinesOfOneName", With({"--lines", "LINES"}), "'one' names two lines"},
        RefusalCase{"LongitudeOutOfRange",
                    {"--lon-column", "lon", "--lat-column", "east", "--line", "0,0,1,1", "--half-width", "5"},
                    "st.csv line 3: latitude out of range"},
        RefusalCase{"UnknownCrs", With({"--crs", "EPSG:1", "--line", "0,0,200,0", "--half-width", "5"}),
                    "'EPSG:1' is not a coordinate reference system"},
        RefusalCase{"MapOverTheStations",
                    With({"--line", "0,0,200,0", "--half-width", "5", "--source-map", "STATIONS"}),
                    "ends in none of .geojson, .gpkg and .csv"},
        RefusalCase{"CsvMapOverTheStations",
                    With({"--line", "0,0,200,0", "--half-width", "5", "--source-map", "OUT/../st.csv"}),
                    "/../st.csv would replace the input"},
        RefusalCase{"GeoJsonWithoutACrs",
                    With({"--line", "0,0,200,0", "--half-width", "5", "--source-map", "OUT.geojson"}),
                    "needs the stations' CRS: give --crs"},
        RefusalCase{"NoLineGiven", kEastNorth, "needs exactly one of --line, --lines-every and --lines"},
        RefusalCase{"TwoKindsOfLines", With({"--line", "0,0,1,1", "--lines", "LINES"}),
                    "needs exactly one of"},
        RefusalCase{"LineWithoutFourNumbers", With({"--line", "0,0,1", "--half-width", "5"}),
                    "'0,0,1' is not four numbers E1,N1,E2,N2"},
        RefusalCase{"SpacingThatMakesMillionsOfLines",
                    With({"--lines-every", "0.00001", "--azimuth", "0", "--half-width", "5"}),
                    "--lines-every: 1e-05 m makes 20000001 lines across the stations, more than 10000"},
        RefusalCase{"AzimuthMissing", With({"--lines-every", "10", "--half-width", "5"}),
                    "--lines-every: needs --azimuth DEG"},
        RefusalCase{"MapFigureOfNoKnownFormat",
                    With({"--line", "0,0,200,0", "--half-width", "5", "--map-figure", "OUT.jpg"}),
                    "ends in none of .png, .svg and .pdf"},
        RefusalCase{"OnlyLongitude", {"--lon-column", "lon", "--line", "0,0,1,1", "--half-width", "5"},
                    "needs both --lon-column and --lat-column"}),
    [](const ::testing::TestParamInfo<RefusalCase>& tested) { return std::string(tested.param.name); });

TEST(StationRun, NoOutputReplacesTheStations) {
  ScratchDir scratch;
  const std::string text = "east,north,cba\n" + [] {
    std::string rows;
    for (int i = 0; i < 20; ++i) rows += std::to_string(i * 10) + ",0," + std::to_string(i % 3) + "\n";
    return rows;
  }();
  const std::string stations = scratch.Write("st.csv", text);
  const std::string lines = scratch.Write("lines.txt", "st,0,0,200,0,5\n");
  const std::vector<std::string> columns{"--stations", stations, "--x-column", "east", "--y-column", "north"};
  for (const auto& [more, said] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--line", "0,0,200,0", "--half-width", "5", "--source-map", stations},
            "--source-map: " + stations + " would replace the input " + stations},
           // A line named as the table is: its own table would be st.csv beside it.
           {{"--lines", lines}, "line st: " + stations + " would replace the input " + stations},
           {{"--lines", lines, "--out-dir", scratch.PathOf("out"), "--json", lines},
            "--json: " + lines + " would replace the input " + lines}}) {
    std::vector<std::string> arguments = columns;
    arguments.insert(arguments.end(), more.begin(), more.end());
    const BatchResult r = RunBatchCommand(arguments);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_THAT(r.err, HasSubstr(said));
  }
  EXPECT_EQ(ReadAll(stations), text);
  EXPECT_EQ(ReadAll(lines), "st,0,0,200,0,5\n");
}

// The map figure comes from the drawing part beside the program, so the program itself runs.
TEST(StationRun, TheMapFigureIsDrawnInEachFormatWithItsCrsAndScale) {
#ifdef QUILMAR_WITHOUT_DRAWING
  GTEST_SKIP() << "the tool was built without Qt";
#endif
  ScratchDir scratch;
  for (const std::string format : {"png", "svg", "pdf"}) {
    const std::string figure = scratch.PathOf("map." + format);
    std::string command = std::string("'") + QUILMAR_BATCH_PROGRAM + "' --stations '" +
                          RealData("clvf_stations.csv") +
                          "' --lon-column lonWGS84 --lat-column latWGS84 --lines-every 8000 "
                          "--azimuth 0 --half-width 1500 --dpi 100 -q --out-dir '" +
                          scratch.PathOf("out") + "' --map-figure '" + figure + "' >/dev/null 2>'" +
                          scratch.PathOf("err.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll(scratch.PathOf("err.txt"));
    const std::string bytes = ReadAll(figure);
    if (format == "png") {
      ASSERT_GE(bytes.size(), 24u);
      EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
      // 6.5 inches at 100 dots an inch.
      const auto byteAt = [&bytes](std::size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])); };
      EXPECT_EQ(byteAt(16) << 24 | byteAt(17) << 16 | byteAt(18) << 8 | byteAt(19), 650u);
    } else if (format == "svg") {
      EXPECT_THAT(bytes, HasSubstr("<svg"));
      EXPECT_THAT(bytes, HasSubstr("CRS EPSG:32610"));
      EXPECT_THAT(bytes, HasSubstr(" km</text>"));
      EXPECT_THAT(bytes, HasSubstr("CBA (mGal)"));
    } else {
      EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    }
  }
}

TEST(StationOptions, StationOptionsNeedStations) {
  for (const auto& [arguments, said] :
       std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"p.txt", "--line", "0,0,1,1"}, "--line: needs --stations FILE"},
           {{"-", "--x-column", "east"}, "'east' is not a column letter A to Z (standard input"},
           {{"p.txt", "--stations", "s.csv", "--x-column", "e", "--y-column", "n", "--line",
             "0,0,1,1", "--half-width", "1"},
            "--stations: cuts its own profiles"}}) {
    const BatchResult r = RunBatchCommand(arguments);
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr(said));
  }
}

}  // namespace
}  // namespace quilmar
