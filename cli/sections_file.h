// A file that takes the saved sections of a run one by one (the netCDF file), seen by the
// batch tool without linking the library that writes it: netCDF-C brings some forty
// shared libraries with it, which a run without --netcdf should not have to load.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "report/run_report.h"
#include "core/profile_data.h"
#include "engine/section_data.h"

namespace quilmar {

class SectionsFile {
 public:
  virtual ~SectionsFile() = default;  // abandons an unfinished file
  // Defines the file for the sections of `nStars` (ascending) of the profile's and the
  // section's geometry and the report's parameters.
  virtual bool Create(const std::string& path, const ProfileData& profile,
                      const SectionData& section, const std::vector<int32_t>& nStars,
                      const ProfileReport& report, std::string& error) = 0;
  // Writes the current section, that of `nStar` (one of the N* given).
  virtual bool PutSection(const ProfileData& profile, const SectionData& section, int32_t nStar,
                          std::string& error) = 0;
  // Writes the sweep's figures, closes the file and puts it in place.
  virtual bool Finish(const ProfileReport& report, std::string& error) = 0;
};

// Makes a new, empty sections file; null when the part that writes them is missing.
using SectionsFileMaker = std::function<std::unique_ptr<SectionsFile>()>;

// The entry the netCDF library exports by this C name: a new NetCDF sections file, to be
// deleted by the caller.
using SectionsFileEntry = SectionsFile* (*)();
inline constexpr char kNetcdfPartEntry[] = "quilmar_netcdf_sections";
inline constexpr char kNetcdfPartFile[] = "libquilmar-tng-netcdf.so";

// Loads the netCDF library as the drawing part is loaded (cli/drawing_part.h); an empty
// maker with `error` set when it cannot.
SectionsFileMaker LoadNetcdfPart(std::string& error);

}  // namespace quilmar
