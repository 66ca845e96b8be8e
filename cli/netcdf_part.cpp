// The netCDF library of the batch tool: its one entry makes a sections file.
#include "cli/netcdf_sections.h"

extern "C" __attribute__((visibility("default"))) quilmar::SectionsFile* quilmar_netcdf_sections() {
  return new quilmar::NetcdfSections();
}
