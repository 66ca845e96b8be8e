// The batch tool's geodesy part: the map projection (PROJ) and the GeoPackage (GDAL), in a
// library of its own that the tool loads only for a station run, so that a run of profile
// files loads neither.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "stations/map_projection.h"
#include "stations/source_map.h"

namespace quilmar {

class GeoPart {
 public:
  virtual ~GeoPart() = default;
  virtual std::unique_ptr<MapProjection> Projection(const std::string& crs, std::string& error) const = 0;
  virtual bool WriteGeoPackage(const std::string& path, const std::vector<MappedSource>& sources,
                               const std::string& crs, std::string& error) const = 0;
};

// The entry the geodesy library exports by this C name; the part lives as long as the process.
using GeoPartEntry = const GeoPart* (*)();
inline constexpr char kGeoPartEntry[] = "quilmar_geo_part";
inline constexpr char kGeoPartFile[] = "libquilmar-tng-geo.so";

// Loads the geodesy library as the drawing part is loaded (cli/drawing_part.h); null with
// `error` set when it cannot.
const GeoPart* LoadGeoPart(std::string& error);

// The part itself, for the library's entry and for programs that link it (the tests).
const GeoPart& StationsGeoPart();

}  // namespace quilmar
