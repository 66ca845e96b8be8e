// The source map as a GeoPackage, one Point feature a source in the stations' CRS, written
// by GDAL/OGR, in the stations' geodesy part (with the PROJ projection).
#pragma once

#include <string>
#include <vector>

#include "stations/source_map.h"

namespace quilmar {

// Builds the file in memory and puts it in place through the safe writer, so that a
// failure leaves any earlier file whole. False with `error` naming the path and the cause.
bool WriteSourceMapGeoPackage(const std::string& path, const std::vector<MappedSource>& sources,
                              const std::string& crs, std::string& error);

}  // namespace quilmar
