// The map projection through PROJ, in the stations' geodesy part (with the GeoPackage).
//
// Coordinates go in and come out as easting, northing in metres and as longitude, latitude
// in degrees (east and north positive), whatever axis order the CRS itself declares.
#pragma once

#include <memory>
#include <string>

#include "stations/map_projection.h"

namespace quilmar {

class CrsProjection : public MapProjection {
 public:
  // Nothing, with `error` set, when PROJ does not know `crs` or it is no projected CRS in
  // metres.
  static std::unique_ptr<CrsProjection> Create(const std::string& crs, std::string& error);
  ~CrsProjection() override;
  CrsProjection(const CrsProjection&) = delete;
  CrsProjection& operator=(const CrsProjection&) = delete;

  const std::string& Name() const { return name_; }
  // The CRS as WKT, for files that carry it.
  const std::string& Wkt() const { return wkt_; }

  // False where PROJ cannot place the point (far outside the CRS's area).
  bool Forward(double longitude, double latitude, double& easting, double& northing) const override;
  bool Inverse(double easting, double northing, double& longitude, double& latitude) const override;
  // True when the point lies in the area where the CRS is meant to be used (a margin of
  // some degrees allowed, as stations near a zone's edge are often kept in it).
  bool InAreaOfUse(double longitude, double latitude) const override;

 private:
  CrsProjection() = default;
  struct Proj;
  std::unique_ptr<Proj> proj_;
  std::string name_;
  std::string wkt_;
  double west_ = -180, south_ = -90, east_ = 180, north_ = 90;
};

// A ProjectionMaker's work, through PROJ.
std::unique_ptr<MapProjection> MakeCrsProjection(const std::string& crs, std::string& error);

}  // namespace quilmar
