// The source map in its three forms, read back by a JSON parser and by GDAL itself.
#include "stations/source_map.h"

#include <gdal.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "stations/crs_projection.h"
#include "stations/geopackage.h"
#include "tests/support/scratch_dir.h"

namespace quilmar {
namespace {

// Two sources on the Geysers line's ends, whose longitudes the measured set's README gives.
std::vector<MappedSource> TwoSources() {
  // The kind, distance and longitude are not set here, so this source shows how each map writes
  // fields that have no value of their own.
  MappedSource a;
  a.line = "geysers";
  a.east = 505000;
  a.north = 4286000;
  a.depth = 1500;
  a.depthLow = 1200;
  a.depthHigh = 1800;
  a.nStar = 12;
  a.gn = 3.25;
  // Copies the depths, N* and Gn, so the two sources differ only in what is assigned below.
  MappedSource b = a;
  // The comma and the quotes would break a CSV row or a JSON string that did not escape them.
  b.line = "line, \"quoted\"";
  b.east = 526000;
  b.north = 4305000;
  b.distance = 28319.6;
  b.kind = "sphere";
  return {a, b};
}

TEST(SourceMap, GeoJsonPlacesEachSourceInLongitudeAndLatitude) {
  std::string error;
  const auto projection = CrsProjection::Create("EPSG:32610", error);
  ASSERT_TRUE(projection) << error;
  std::vector<MappedSource> sources = TwoSources();
  // Must come before the GeoJSON is written, since it fills in the longitudes and latitudes of the
  // sources in place.
  ASSERT_TRUE(AddLongitudes(sources, *projection, error)) << error;
  // Malformed output makes the parser throw, which fails the test.
  const nlohmann::json map = nlohmann::json::parse(SourceMapGeoJson(sources, "EPSG:32610"));
  EXPECT_EQ(map["type"], "FeatureCollection");
  ASSERT_EQ(map["features"].size(), 2u);
  const auto& first = map["features"][0];
  EXPECT_EQ(first["geometry"]["type"], "Point");
  // GeoJSON puts longitude first, so swapped axes would fail here.
  EXPECT_NEAR(first["geometry"]["coordinates"][0].get<double>(), -122.94248, 1e-5);
  EXPECT_NEAR(first["geometry"]["coordinates"][1].get<double>(), 38.72264, 1e-5);
  EXPECT_TRUE(first["properties"]["kind"].is_null());
  EXPECT_EQ(first["properties"]["depth_m"], 1500.0);
  EXPECT_EQ(first["properties"]["n_star"], 12);
  const auto& second = map["features"][1];
  EXPECT_NEAR(second["geometry"]["coordinates"][0].get<double>(), -122.70019, 1e-5);
  EXPECT_NEAR(second["geometry"]["coordinates"][1].get<double>(), 38.89349, 1e-5);
  EXPECT_EQ(second["properties"]["line"], "line, \"quoted\"");
  EXPECT_EQ(second["properties"]["kind"], "sphere");
}

TEST(SourceMap, CsvQuotesTextAndLeavesUnknownLongitudesEmpty) {
  // With an empty CRS and no longitudes, the columns must still be present. The first row
  // therefore has two empty fields after the northing and ends in two commas, for the kind and the
  // CRS.
  std::istringstream rows(SourceMapCsv(TwoSources(), "", false));
  std::string header, first, second;
  std::getline(rows, header);
  std::getline(rows, first);
  std::getline(rows, second);
  EXPECT_EQ(header,
            "line,easting_m,northing_m,longitude,latitude,distance_m,depth_m,depth_low_m,"
            "depth_high_m,n_star,gn,kind,crs");
  EXPECT_EQ(first, "geysers,505000.000,4286000.000,,,0.000,1500.000,1200.000,1800.000,12,3.25,,");
  // CSV wraps such a field in quotes and doubles each quote inside it.
  EXPECT_THAT(second, ::testing::StartsWith("\"line, \"\"quoted\"\"\",526000.000,"));
}

TEST(SourceMap, GeoPackageHoldsOneFeatureASourceInTheStationsCrs) {
  testing_support::ScratchDir dir;
  const std::string path = dir.PathOf("sources.gpkg");
  std::string error;
  ASSERT_TRUE(WriteSourceMapGeoPackage(path, TwoSources(), "EPSG:32610", error)) << error;
  GDALDatasetH dataset = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
  ASSERT_NE(dataset, nullptr);
  OGRLayerH layer = GDALDatasetGetLayerByName(dataset, "sources");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(OGR_L_GetFeatureCount(layer, TRUE), 2);
  // The layer keeps ownership of this reference, as the feature does of its geometry below, so
  // neither is released here.
  OGRSpatialReferenceH srs = OGR_L_GetSpatialRef(layer);
  ASSERT_NE(srs, nullptr);
  EXPECT_STREQ(OSRGetAuthorityCode(srs, nullptr), "32610");
  OGR_L_ResetReading(layer);
  OGRFeatureH feature = OGR_L_GetNextFeature(layer);
  ASSERT_NE(feature, nullptr);
  OGRGeometryH point = OGR_F_GetGeometryRef(feature);
  EXPECT_DOUBLE_EQ(OGR_G_GetX(point, 0), 505000);
  EXPECT_DOUBLE_EQ(OGR_G_GetY(point, 0), 4286000);
  EXPECT_DOUBLE_EQ(OGR_F_GetFieldAsDouble(feature, OGR_F_GetFieldIndex(feature, "depth_m")), 1500);
  EXPECT_FALSE(OGR_F_IsFieldSetAndNotNull(feature, OGR_F_GetFieldIndex(feature, "kind")));
  // The feature is destroyed before its dataset is closed, and the dataset is closed before the
  // directory is counted.
  OGR_F_Destroy(feature);
  GDALClose(dataset);
  // Nothing of GDAL's own is left beside the file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.root()), {}), 1);
}

TEST(SourceMap, AFailedWriteSaysWhyAndLeavesNoFile) {
  testing_support::ScratchDir dir;
  // The directory "missing" is never created, so both writers fail on opening the path.
  const std::string path = dir.PathOf("missing/sources.gpkg");
  std::string error;
  EXPECT_FALSE(WriteSourceMapGeoPackage(path, TwoSources(), "EPSG:32610", error));
  EXPECT_THAT(error, ::testing::HasSubstr("missing/sources.gpkg"));
  // Cleared between calls, so that a later check cannot pass on the text of an earlier failure.
  error.clear();
  EXPECT_FALSE(WriteWholeText(path, "{}", error));
  EXPECT_THAT(error, ::testing::HasSubstr("No such file"));
  error.clear();
  // This directory exists, so here the unknown CRS code is the cause. The error must name the
  // code, and no partly written file may remain.
  EXPECT_FALSE(WriteSourceMapGeoPackage(dir.PathOf("s.gpkg"), TwoSources(), "EPSG:999999", error));
  EXPECT_THAT(error, ::testing::HasSubstr("EPSG:999999"));
  EXPECT_FALSE(std::filesystem::exists(dir.PathOf("s.gpkg")));
}

}  // namespace
}  // namespace quilmar
