// The saved sections of a run in one netCDF file (CF conventions), with Gn max and the
// depth and distance of its node over every swept N*.
//
// Dimensions n_star (the saved sections, ascending), depth (the levels, at their true
// depths, positive down) and x (the profile points, evenly spaced from XMin to XMax), and
// swept_n_star for the sweep's figures. gn(n_star, depth, x) holds Gn, its blank nodes
// as the _FillValue (the Surfer blank value, so nothing is converted). The file is
// written beside its target and replaces it only when complete. Files may be written on
// several threads at once: the calls into netCDF-C are serialised.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "report/run_report.h"
#include "cli/sections_file.h"
#include "core/replacing_file.h"

namespace quilmar {

class NetcdfSections : public SectionsFile {
 public:
  NetcdfSections();
  ~NetcdfSections() override;  // abandons an unfinished file
  NetcdfSections(const NetcdfSections&) = delete;
  NetcdfSections& operator=(const NetcdfSections&) = delete;

  // Defines the file for the sections of `nStars` (ascending) of the profile's and the
  // section's geometry and the report's parameters; writes the coordinates.
  bool Create(const std::string& path, const ProfileData& profile, const SectionData& section,
              const std::vector<int32_t>& nStars, const ProfileReport& report,
              std::string& error) override;
  // Writes the current section, that of `nStar` (it must be one of the N* given).
  bool PutSection(const ProfileData& profile, const SectionData& section, int32_t nStar,
                  std::string& error) override;
  // Writes the table's figures, closes the file and puts it in place.
  bool Finish(const ProfileReport& report, std::string& error) override;

 private:
  // Both called with the netCDF lock held.
  bool Check(int status, std::string& error);
  void Abandon();

  ReplacingFile file_;
  int id_ = -1;
  int gnVariable_ = -1;
  std::vector<int32_t> nStars_;
  std::vector<float> row_;
  float low_ = 3.4e38f;  // the range of the values written
  float high_ = -3.4e38f;
};

}  // namespace quilmar
