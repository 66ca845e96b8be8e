// The geodesy part over the stations library's PROJ and GDAL code.
#include "cli/geo_part.h"

#include "stations/crs_projection.h"
#include "stations/geopackage.h"

namespace quilmar {

namespace {

class StationsGeo : public GeoPart {
 public:
  std::unique_ptr<MapProjection> Projection(const std::string& crs, std::string& error) const override {
    return MakeCrsProjection(crs, error);
  }
  bool WriteGeoPackage(const std::string& path, const std::vector<MappedSource>& sources,
                       const std::string& crs, std::string& error) const override {
    return WriteSourceMapGeoPackage(path, sources, crs, error);
  }
};

}  // namespace

const GeoPart& StationsGeoPart() {
  static const StationsGeo part;
  return part;
}

}  // namespace quilmar
