// The PROJ calls behind CrsProjection; every PROJ object is owned here.
#include "stations/crs_projection.h"

#include <proj.h>

#include <cmath>
#include <cstdio>

#include "stations/messages.h"

namespace quilmar {

namespace {

// Stations a little beyond a zone's edge are commonly still given in that zone.
constexpr double kAreaMarginDegrees = 3.0;

}  // namespace

// Holds the context and the transform made in it, and destroys the transform first because it
// depends on the context. Either may still be null when Create gives up halfway.
struct CrsProjection::Proj {
  PJ_CONTEXT* context = nullptr;
  PJ* transform = nullptr;  // lon/lat (WGS 84) to the CRS, axes normalised
  ~Proj() {
    if (transform) proj_destroy(transform);
    if (context) proj_context_destroy(context);
  }
};

std::unique_ptr<CrsProjection> CrsProjection::Create(const std::string& crs, std::string& error) {
  // Plain new, because the constructor is private and std::make_unique could not reach it.
  std::unique_ptr<CrsProjection> projection(new CrsProjection());
  projection->proj_ = std::make_unique<Proj>();
  Proj& p = *projection->proj_;
  p.context = proj_context_create();
  proj_log_level(p.context, PJ_LOG_NONE);
  // Not held by Proj, so each path from here on has to destroy it by hand, the refusals included.
  PJ* target = proj_create(p.context, crs.c_str());
  if (!target) {
    error = "'" + crs + "' " + std::string(stations_msg::kUnknownCrs);
    return nullptr;
  }
  const PJ_TYPE type = proj_get_type(target);
  bool metres = false;
  // Other types, such as a geographic or a compound CRS, leave `metres` false and are refused
  // below.
  if (type == PJ_TYPE_PROJECTED_CRS) {
    PJ* system = proj_crs_get_coordinate_system(p.context, target);
    if (system && proj_cs_get_axis_count(p.context, system) == 2) {
      double factor = 0;
      // The factor converts the axis unit to metres: 1 for metres, about 0.3048 for feet, which is
      // refused.
      metres = proj_cs_get_axis_info(p.context, system, 0, nullptr, nullptr, nullptr, &factor,
                                     nullptr, nullptr, nullptr) != 0 &&
               std::fabs(factor - 1.0) < 1e-12;
    }
    if (system) proj_destroy(system);
  }
  if (!metres) {
    proj_destroy(target);
    error = "'" + crs + "' " + std::string(stations_msg::kNotProjected);
    return nullptr;
  }
  // The text belongs to `target`, so it is copied before that is destroyed. When PROJ gives none,
  // wkt_ stays empty.
  if (const char* wkt = proj_as_wkt(p.context, target, PJ_WKT1_GDAL, nullptr)) projection->wkt_ = wkt;
  double west = 0, south = 0, east = 0, north = 0;
  // PROJ reports -1000 for bounds it does not know. The members then keep their whole-world
  // defaults, and InAreaOfUse accepts any valid longitude and latitude.
  if (proj_get_area_of_use(p.context, target, &west, &south, &east, &north, nullptr) &&
      west > -1000) {
    projection->west_ = west;
    projection->south_ = south;
    projection->east_ = east;
    projection->north_ = north;
  }
  PJ* geographic = proj_create(p.context, "EPSG:4326");
  PJ* raw = geographic ? proj_create_crs_to_crs_from_pj(p.context, geographic, target, nullptr, nullptr)
                       : nullptr;
  if (geographic) proj_destroy(geographic);
  proj_destroy(target);
  if (raw) {
    // EPSG:4326 declares latitude first. Normalising gives a new transform that takes longitude,
    // latitude and returns easting, northing, which is the order Forward and Inverse rely on;
    // `raw` is then no longer needed.
    p.transform = proj_normalize_for_visualization(p.context, raw);
    proj_destroy(raw);
  }
  if (!p.transform) {
    error = "'" + crs + "' " + std::string(stations_msg::kUnknownCrs);
    return nullptr;
  }
  projection->name_ = crs;
  return projection;
}

CrsProjection::~CrsProjection() = default;

std::unique_ptr<MapProjection> MakeCrsProjection(const std::string& crs, std::string& error) {
  return CrsProjection::Create(crs, error);
}

bool CrsProjection::Forward(double longitude, double latitude, double& easting,
                            double& northing) const {
  PJ_COORD c = proj_coord(longitude, latitude, 0, 0);
  // The error number stays on the transform between calls, so one point's failure is cleared
  // before the next point.
  proj_errno_reset(proj_->transform);
  c = proj_trans(proj_->transform, PJ_FWD, c);
  easting = c.xy.x;
  northing = c.xy.y;
  // PROJ marks a point it cannot place with HUGE_VAL. The outputs are written even then, so a
  // caller must look at the result before using them.
  return std::isfinite(easting) && std::isfinite(northing) && easting != HUGE_VAL;
}

bool CrsProjection::Inverse(double easting, double northing, double& longitude,
                            double& latitude) const {
  PJ_COORD c = proj_coord(easting, northing, 0, 0);
  proj_errno_reset(proj_->transform);
  c = proj_trans(proj_->transform, PJ_INV, c);
  longitude = c.lp.lam;
  latitude = c.lp.phi;
  return std::isfinite(longitude) && std::isfinite(latitude) && std::fabs(longitude) <= 180 &&
         std::fabs(latitude) <= 90;
}

bool CrsProjection::InAreaOfUse(double longitude, double latitude) const {
  const double m = kAreaMarginDegrees;
  if (latitude < south_ - m || latitude > north_ + m) return false;
  // An ordinary area from 6 to 12 accepts 3 to 15. With west 177 and east -177 the return below
  // applies instead: 175 passes its first test (at least 174), -175 its second (at most -174), and
  // 0 neither.
  if (west_ <= east_) return longitude >= west_ - m && longitude <= east_ + m;
  // An area across the antimeridian.
  return longitude >= west_ - m || longitude <= east_ + m;
}

}  // namespace quilmar
