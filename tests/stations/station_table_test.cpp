// The station table reader: delimiters, columns by name or letter, projection, and each
// refusal naming what is wrong.
#include "stations/station_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "stations/crs_projection.h"
#include "tests/support/scratch_dir.h"

namespace quilmar {
namespace {

using ::testing::HasSubstr;

// Builds read requests, runs station text or files through the reader, and compares the resulting
// table or refusal with what is expected. EastNorth gives the base request; LonLat,
// WithoutProjection and WithCrs each adapt it. The two parameterised suites pass literal text to
// ReadStationText, so st.csv is just the name their messages may quote, and nothing creates it for
// them. The StationFiles tests go through ReadStationTable instead and must first point path into
// a scratch folder.
StationReadRequest EastNorth(std::string x = "x", std::string y = "y", std::string value = "cba") {
  StationReadRequest request;
  request.path = "st.csv";
  request.xColumn = std::move(x);
  request.yColumn = std::move(y);
  request.valueColumn = std::move(value);
  request.projections = MakeCrsProjection;
  return request;
}

// One text that must be read, with the columns expected from it. The name becomes part of the
// test's name, so it has to be unique in the suite and made of letters and digits. Northings are
// not compared here.
struct LayoutCase {
  const char* name;
  const char* text;
  StationReadRequest request;
  std::vector<double> east;
  std::vector<double> value;
  // Counts data rows dropped for an empty, missing or NaN cell. Blank lines and # lines do not
  // count: TabAndBlankLines has both and expects 0.
  int64_t skipped;
};

class StationLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(StationLayouts, ReadsTheChosenColumns) {
  const LayoutCase& c = GetParam();
  StationTable table;
  const StationReadOutcome outcome = ReadStationText(c.request, c.text, table);
  // Stops here on a refusal and prints its message, which explains more than mismatched columns
  // would.
  ASSERT_EQ(outcome.kind, StationReadKind::Read) << outcome.message;
  EXPECT_EQ(table.east, c.east);
  EXPECT_EQ(table.value, c.value);
  EXPECT_EQ(table.skippedRows, c.skipped);
}

// Letters count columns from A in either case: in ",east,north,g" with row 0,7,8,9, "b" picks 7
// and "D" picks 9. In the last case the rows "4,5,", "6,7,NaN" and "8,9" are the 3 skipped, which
// leaves eastings 1 and 10.
INSTANTIATE_TEST_SUITE_P(
    Delimiters, StationLayouts,
    ::testing::Values(
        LayoutCase{"Comma", "id,x,y,cba\nS1,100,200,-5.5\nS2,110.5,200,-6\n", EastNorth(),
                   {100, 110.5}, {-5.5, -6}, 0},
        LayoutCase{"SemicolonDecimalComma", "x;y;CBA\n100,5;200;-5,25\n", EastNorth(),
                   {100.5}, {-5.25}, 0},
        LayoutCase{"TabAndBlankLines", "# survey 1\n\nx\ty\tcba\n\n1\t2\t3\n\n4\t5\t6\n",
                   EastNorth(), {1, 4}, {3, 6}, 0},
        LayoutCase{"AlignedSpaces", "  x     y    cba\n  1.0   2    3\n 10     20   30\n",
                   EastNorth(), {1, 10}, {3, 30}, 0},
        LayoutCase{"LettersAndUnnamedFirstColumn", ",east,north,g\n0,7,8,9\n", EastNorth("b", "C", "D"),
                   {7}, {9}, 0},
        LayoutCase{"HeaderNamesIgnoreCase", "X,Y,Cba\n1,2,3\n", EastNorth("x", "y", "CBA"), {1}, {3}, 0},
        LayoutCase{"QuotedCellsWithCommas", "name,x,y,cba\n\"Well, north\",1,2,\"3.5\"\n",
                   EastNorth(), {1}, {3.5}, 0},
        LayoutCase{"EmptyAndNanCellsSkipped", "x,y,cba\n1,2,3\n4,5,\n6,7,NaN\n8,9\n10,11,12\n",
                   EastNorth(), {1, 10}, {3, 12}, 3}),
    [](const ::testing::TestParamInfo<LayoutCase>& tested) { return std::string(tested.param.name); });

struct RefusalCase {
  const char* name;
  const char* text;
  StationReadRequest request;
  StationReadKind kind;
  const char* said;  // a part of the message
};

// Without a crs the reader has to choose one itself from the stations' position.
StationReadRequest LonLat(std::optional<std::string> crs = std::nullopt) {
  StationReadRequest request = EastNorth("lon", "lat", "cba");
  request.lonLat = true;
  request.crs = std::move(crs);
  return request;
}

// The default CRS is still worked out before the missing projection is reported: longitude -122
// lies in UTM zone 10, hence EPSG:32610 in the expected message.
StationReadRequest WithoutProjection() {
  StationReadRequest request = LonLat();
  request.projections = nullptr;
  return request;
}

// Leaves lonLat untouched, so x and y are eastings and northings already in this CRS, which must
// therefore be a projected one.
StationReadRequest WithCrs(std::string crs) {
  StationReadRequest request = EastNorth();
  request.crs = std::move(crs);
  return request;
}

class StationRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(StationRefusals, SayWhatIsWrongAndWhere) {
  const RefusalCase& c = GetParam();
  StationTable table;
  const StationReadOutcome outcome = ReadStationText(c.request, c.text, table);
  // Does not stop on a wrong kind, so the message is checked and shown as well.
  EXPECT_EQ(outcome.kind, c.kind);
  // A CRS is an option, not a part of the file.
  if (c.kind != StationReadKind::BadCrs) {
    EXPECT_THAT(outcome.message, HasSubstr("st.csv"));
  }
  EXPECT_THAT(outcome.message, HasSubstr(c.said));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StationRefusals,
    ::testing::Values(
        RefusalCase{"UnknownColumnListsTheHeader", ",ID,east,north,CBA\n0,a,1,2,3\n",
                    EastNorth("east", "north", "bouguer"), StationReadKind::UnknownColumn,
                    "'bouguer' (anomaly); its header is: (A, unnamed), ID, east, north, CBA"},
        RefusalCase{"LetterBeyondTheHeader", "x,y,cba\n1,2,3\n", EastNorth("x", "y", "F"),
                    StationReadKind::UnknownColumn, "no column 'F'"},
        RefusalCase{"TextWhereANumberBelongs", "x,y,cba\n1,2,3\n1,2e,3\n", EastNorth(),
                    StationReadKind::BadNumber, "line 3: '2e' in column y (B) is not a number"},
        RefusalCase{"NoHeader", "\n# nothing\n", EastNorth(), StationReadKind::NoHeader, "header"},
        RefusalCase{"OnlyEmptyRows", "x,y,cba\n,,\n", EastNorth(), StationReadKind::NoStation,
                    "no station"},
        RefusalCase{"LongitudeOutOfRange", "lon,lat,cba\n-122,38,1\n190,38,1\n", LonLat(),
                    StationReadKind::OutOfRange, "line 3: longitude out of range"},
        RefusalCase{"LatitudeOutOfRange", "lon,lat,cba\n-122,-91,1\n", LonLat(),
                    StationReadKind::OutOfRange, "line 2: latitude out of range"},
        RefusalCase{"StationOutsideTheNamedCrs", "lon,lat,cba\n-122,38,1\n10,50,1\n",
                    LonLat("EPSG:32610"), StationReadKind::OutOfRange,
                    "line 3: the station lies outside the area where the CRS is defined EPSG:32610"},
        RefusalCase{"UnknownCrs", "lon,lat,cba\n-122,38,1\n", LonLat("EPSG:999999"),
                    StationReadKind::BadCrs, "'EPSG:999999' is not a coordinate reference system"},
        RefusalCase{"NoProjectionAtHand", "lon,lat,cba\n-122,38,1\n", WithoutProjection(),
                    StationReadKind::BadCrs, "no map projection at hand for EPSG:32610"},
        RefusalCase{"GeographicCrsForEastings", "x,y,cba\n1,2,3\n", WithCrs("EPSG:4326"),
                    StationReadKind::BadCrs, "not a projected CRS"},
        RefusalCase{"EastingsOutsideTheirCrs", "x,y,cba\n500000,4300000,1\n9e7,4300000,1\n",
                    WithCrs("EPSG:32610"), StationReadKind::OutOfRange, "line 3"}),
    [](const ::testing::TestParamInfo<RefusalCase>& tested) { return std::string(tested.param.name); });

// The centre longitude is -122.95, and (-122.95 + 180) / 6 = 9.5, which falls in the tenth zone.
// The sign of the latitude then decides between the 326 and 327 series of codes.
TEST(StationProjection, TakesTheUtmZoneOfTheCentreByDefault) {
  // 123 W, 38.5 N is zone 10 north; 20 S puts the same longitude in zone 10 south.
  for (const auto& [lat, crs] : {std::pair{38.5, "EPSG:32610"}, {-20.0, "EPSG:32710"}}) {
    const std::string text = "lon,lat,cba\n-123," + std::to_string(lat) + ",1\n-122.9," +
                             std::to_string(lat) + ",2\n";
    // A fresh table for each latitude, so the second pass cannot succeed on the first one's
    // results.
    StationTable table;
    // Has to stop on failure, because east[0] is read below.
    ASSERT_EQ(ReadStationText(LonLat(), text, table).kind, StationReadKind::Read);
    EXPECT_EQ(table.crs, crs);
    EXPECT_TRUE(table.crsByDefault);
    // The central meridian of zone 10 is 123 W: easting 500000 there.
    EXPECT_NEAR(table.east[0], 500000.0, 1e-6);
  }
}

TEST(StationFiles, RefuseAMissingFileAndAFifoAtOnce) {
  testing_support::ScratchDir dir;
  StationTable table;
  StationReadRequest request = EastNorth();
  request.path = dir.PathOf("missing.csv");
  StationReadOutcome outcome = ReadStationTable(request, table);
  EXPECT_EQ(outcome.kind, StationReadKind::OpenFailed);
  EXPECT_THAT(outcome.message, HasSubstr("missing.csv: No such file"));
  request.path = dir.PathOf("fifo");
  // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here, so
  // a reader that opened it that way would hang the test. Mode 0600 lets the owner read it, so
  // permissions are not the cause of the refusal.
  ASSERT_EQ(::mkfifo(request.path.c_str(), 0600), 0);
  outcome = ReadStationTable(request, table);
  EXPECT_EQ(outcome.kind, StationReadKind::OpenFailed);
  // Both refusals share the kind OpenFailed; only the message tells them apart.
  EXPECT_THAT(outcome.message, HasSubstr("not a regular file"));
}

TEST(StationFiles, KeepTheIdsAndTheLineOfEachStation) {
  testing_support::ScratchDir dir;
  StationReadRequest request = EastNorth();
  // The CRLF endings reach the disk unchanged, so the reader must not let the carriage return
  // spoil the last cell or make the empty line a row.
  request.path = dir.Write("st.csv", "id,x,y,cba\r\nS1,1,2,3\r\n\r\nS2,4,5,6\r\n");
  // Differs in case from the header's "id" and must still match it.
  request.idColumn = "ID";
  StationTable table;
  ASSERT_EQ(ReadStationTable(request, table).kind, StationReadKind::Read);
  EXPECT_EQ(table.ids, (std::vector<std::string>{"S1", "S2"}));
  // These are lines of the file, not row indexes: the header is 1, S1 is 2, the blank line is 3
  // and S2 is 4.
  EXPECT_EQ(table.lines, (std::vector<int64_t>{2, 4}));
  EXPECT_EQ(table.north, (std::vector<double>{2, 5}));
}

}  // namespace
}  // namespace quilmar
