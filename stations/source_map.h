// The source map: every source found on every line, placed on the map from its line's
// geometry, as CSV and as GeoJSON (RFC 7946: longitude, latitude on WGS 84).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quilmar {

class MapProjection;

struct MappedSource {
  std::string line;
  double east = 0;   // metres in the stations' CRS
  double north = 0;
  double longitude = 0;  // degrees, filled by AddLongitudes
  double latitude = 0;
  double distance = 0;   // metres along the line's profile
  double depth = 0;      // metres, positive down
  double depthLow = 0;
  double depthHigh = 0;
  int32_t nStar = 0;
  double gn = 0;
  // The kind of body, when the picks name one; empty writes no kind (null in GeoJSON).
  std::string kind;
};

// Fills longitude and latitude from easting and northing; false, with `error` naming the
// line, for a source PROJ cannot place.
bool AddLongitudes(std::vector<MappedSource>& sources, const MapProjection& projection,
                   std::string& error);

// One row a source. `crs` (empty when unknown) fills the crs column; the longitude and
// latitude columns are empty when `withLongitudes` is false.
std::string SourceMapCsv(const std::vector<MappedSource>& sources, const std::string& crs,
                         bool withLongitudes);

// A FeatureCollection of one Point a source; the longitudes must be filled.
std::string SourceMapGeoJson(const std::vector<MappedSource>& sources, const std::string& crs);

// Writes `text` whole through the safe writer; false with `error` naming the path.
bool WriteWholeText(const std::string& path, const std::string& text, std::string& error);

}  // namespace quilmar
