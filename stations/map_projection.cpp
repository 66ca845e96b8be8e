// The UTM zone of a point.
#include "stations/map_projection.h"

#include <cmath>
#include <cstdio>

namespace quilmar {

// Builds the EPSG code of a six-degree zone: longitude -123 gives floor(57 / 6) + 1 = 10, and
// exactly 180 would give 61, so it is clamped to 60.
std::string UtmZoneCrs(double longitude, double latitude) {
  int zone = static_cast<int>(std::floor((longitude + 180.0) / 6.0)) + 1;
  if (zone < 1) zone = 1;
  if (zone > 60) zone = 60;
  char name[16];
  std::snprintf(name, sizeof name, "EPSG:%d", (latitude >= 0 ? 32600 : 32700) + zone);
  return name;
}

}  // namespace quilmar
