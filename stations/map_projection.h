// Longitude and latitude to a projected CRS and back, as the station tables and the source
// map need it, without naming the library that does it.
//
// The projection itself (PROJ) sits in a part of its own (crs_projection.h), which a
// program loads only when it reads stations: PROJ and GDAL bring some hundred shared
// libraries that a run of profile files should not have to load.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace quilmar {

class MapProjection {
 public:
  virtual ~MapProjection() = default;
  // Degrees (east, north positive) to easting, northing in metres; false where the point
  // cannot be placed.
  virtual bool Forward(double longitude, double latitude, double& easting, double& northing) const = 0;
  virtual bool Inverse(double easting, double northing, double& longitude, double& latitude) const = 0;
  // True when the point lies in the area where the CRS is meant to be used, with a margin.
  virtual bool InAreaOfUse(double longitude, double latitude) const = 0;
};

// Makes the projection to `crs`; null, with `error` set, for a CRS it cannot use.
using ProjectionMaker =
    std::function<std::unique_ptr<MapProjection>(const std::string& crs, std::string& error)>;

// "EPSG:32610": the WGS 84 UTM zone holding the point (north or south of the equator).
std::string UtmZoneCrs(double longitude, double latitude);

}  // namespace quilmar
