// The geodesy library's one exported entry.
#include "cli/geo_part.h"

extern "C" __attribute__((visibility("default"))) const quilmar::GeoPart* quilmar_geo_part() {
  return &quilmar::StationsGeoPart();
}
