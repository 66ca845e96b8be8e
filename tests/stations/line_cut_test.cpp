// Cutting profiles from stations: the measured Geysers line against its published profile,
// the merging of stations at one distance, and the lines too short to keep.
#include "stations/line_cut.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "stations/crs_projection.h"
#include "stations/station_table.h"

namespace quilmar {
namespace {

std::string RealData(const std::string& name) {
  return std::string(QUILMAR_SOURCE_DIR) + "/tests/data/real/" + name;
}

struct ProfilePoints {
  std::vector<double> x, cba;
};

// A missing file gives empty vectors rather than an error, and the caller's check for 138 points
// catches that. The first line is taken as the header, and reading stops at the first pair that
// does not parse.
ProfilePoints ReadPublishedProfile(const std::string& path) {
  std::ifstream in(path);
  std::string header;
  std::getline(in, header);
  ProfilePoints points;
  for (double x = 0, cba = 0; in >> x >> cba;) {
    points.x.push_back(x);
    points.cba.push_back(cba);
  }
  return points;
}

// Reads the same stations from either of two column pairs, so that both routes can be compared
// with one published profile. A failed read is recorded, but the table is still returned.
StationTable ReadClvf(bool lonLat) {
  StationReadRequest request;
  request.path = RealData("clvf_stations.csv");
  request.xColumn = lonLat ? "lonWGS84" : "xWGS84_UTM10N";
  request.yColumn = lonLat ? "latWGS84" : "yWGS84_UTM10N";
  request.valueColumn = "CBA";
  request.lonLat = lonLat;
  request.projections = MakeCrsProjection;
  StationTable table;
  const StationReadOutcome outcome = ReadStationTable(request, table);
  EXPECT_EQ(outcome.kind, StationReadKind::Read) << outcome.message;
  return table;
}

// The ends A and B come first, each as easting and northing, then the half-width in metres. The
// line is about 28319.6 m long.
const StationLine kGeysers{"geysers", 505000, 4286000, 526000, 4305000, 2000};

TEST(GeysersLine, GivesThePublishedProfileFromEastingsAndFromLongitudes) {
  const ProfilePoints published = ReadPublishedProfile(RealData("clvf_geysers_sw_ne.txt"));
  ASSERT_EQ(published.x.size(), 138u);
  for (const bool lonLat : {false, true}) {
    SCOPED_TRACE(lonLat ? "longitude, latitude through PROJ" : "easting, northing");
    const StationTable stations = ReadClvf(lonLat);
    EXPECT_EQ(stations.east.size(), 2929u);
    if (lonLat) {
      EXPECT_EQ(stations.crs, "EPSG:32610");
    }
    const CutProfile cut = CutLine(stations, kGeysers);
    ASSERT_FALSE(cut.skipped) << cut.reason;
    ASSERT_EQ(cut.distance.size(), 138u);
    EXPECT_EQ(cut.mergedPoints, 0);
    // The published file rounds to 0.1 m; PROJ's projection of the source's longitudes
    // agrees with its eastings to well within a metre.
    const double tolerance = lonLat ? 1.0 : 0.05 + 1e-9;
    for (std::size_t i = 0; i < 138; ++i) {
      ASSERT_NEAR(cut.distance[i], published.x[i], tolerance) << "point " << i;
      // Exact equality holds because no points were merged, so each value is a station's own and
      // not a mean.
      ASSERT_EQ(cut.value[i], published.cba[i]) << "point " << i;
    }
    // Distances count from the first station kept, and the offset is how far that station lies
    // along the line from A.
    EXPECT_NEAR(cut.offset, 979.7, lonLat ? 1.0 : 0.05);
  }
}

TEST(GeysersLine, WrittenAsAProfileReadsBackToTheSamePoints) {
  const CutProfile cut = CutLine(ReadClvf(false), kGeysers);
  std::istringstream text(CutProfileText(cut));
  std::string header;
  std::getline(text, header);
  EXPECT_EQ(header, "X CBA");
  std::size_t i = 0;
  for (double x = 0, cba = 0; text >> x >> cba; ++i) {
    // Stops before reading past the cut if the text has too many rows; the count after the loop
    // catches too few.
    ASSERT_LT(i, cut.distance.size());
    EXPECT_NEAR(x, cut.distance[i], 0.0005);
    EXPECT_EQ(cba, cut.value[i]);
  }
  EXPECT_EQ(i, 138u);
}

StationTable Stations(const std::vector<std::array<double, 3>>& rows) {
  StationTable table;
  for (const auto& [e, n, v] : rows) {
    table.east.push_back(e);
    table.north.push_back(n);
    table.value.push_back(v);
  }
  return table;
}

TEST(LineCut, MergesStationsAtOneDistanceAndReportsTheirDisagreement) {
  // A line due east along N = 0; three stations share x = 20 (two on the line, one 3 m
  // off it), one is beyond the half-width, one behind A, one past B.
  const StationTable stations = Stations({{10, 1, 1.0}, {20, 0, 2.0}, {20, -3, 2.6}, {20.01, 0, 2.3},
                                         {30, 0, 4.0}, {40, 6, 9.0}, {-1, 0, 9.0}, {101, 0, 9.0},
                                         {100, 0, 5.0}});
  // Six stations are kept. Those at 20, 20 and 20.01 merge to a mean of 20.0033, which is 10.0033
  // after the offset of 10, with mean value 2.3 and a spread of 2.6 - 2.0 = 0.6. Only four points
  // remain, fewer than the ten required by default, so this call passes its own options.
  const CutProfile cut = CutLine(stations, {"east", 0, 0, 100, 0, 5}, {2, 0.05});
  ASSERT_FALSE(cut.skipped);
  EXPECT_EQ(cut.stations, 6);
  EXPECT_THAT(cut.distance, ::testing::ElementsAre(0, ::testing::DoubleNear(10.0033, 1e-3), 20, 90));
  EXPECT_THAT(cut.value, ::testing::ElementsAre(1.0, ::testing::DoubleNear(2.3, 1e-12), 4.0, 5.0));
  EXPECT_THAT(cut.merged, ::testing::ElementsAre(1, 3, 1, 1));
  EXPECT_EQ(cut.mergedPoints, 1);
  EXPECT_NEAR(cut.largestDisagreement, 0.6, 1e-12);
  EXPECT_DOUBLE_EQ(cut.offset, 10);
  double east = 0, north = 0;
  // The offset is added back: 20 + 10 = 30 m from A, due east.
  MapPositionOf(cut, 20, east, north);
  EXPECT_DOUBLE_EQ(east, 30);
  EXPECT_DOUBLE_EQ(north, 0);
}

TEST(LineCut, SkipsALineWithTooFewPointsAndSaysWhy) {
  // A parallel line that covers one station has no length.
  const StationTable one = Stations({{5, 5, 1}, {50, 50, 2}});
  // Both ends are at (5, 6). The station at (5, 5) is 1 m away, inside the half-width of 2, and
  // the other is far outside.
  const CutProfile point = CutLine(one, {"point", 5, 6, 5, 6, 2});
  EXPECT_TRUE(point.skipped);
  EXPECT_EQ(point.stations, 1);
  EXPECT_EQ(point.reason, "1 point from 1 stations, fewer than a profile needs (10)");

  // The last two stations both lie 1 m along the line and merge, leaving two points that disagree
  // by 2.5 - 2 = 0.5. The counts stay filled in a skipped cut, so the summary can still report
  // them.
  const StationTable stations = Stations({{0, 0, 1}, {1, 0, 2}, {1, 0.01, 2.5}});
  const CutProfile cut = CutLine(stations, {"short", 0, 0, 10, 0, 1});
  EXPECT_TRUE(cut.skipped);
  EXPECT_EQ(cut.stations, 3);
  EXPECT_EQ(cut.reason, "2 points from 3 stations, fewer than a profile needs (10)");
  EXPECT_THAT(CutSummaryText(cut), ::testing::HasSubstr("short: 3 stations, 2 points, 1 merged (largest disagreement 0.5 mGal)"));
}

}  // namespace
}  // namespace quilmar
