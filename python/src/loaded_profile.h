// A profile as the reader (and, when asked, the resampling) left it, held apart from any
// session so that one profile can feed many sweeps, each in a session of its own, and
// travel to other processes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/profile_report.h"
#include "core/profile_reader.h"
#include "core/read_option_names.h"

namespace quilmar {
struct ProfileData;
}

namespace quilmar::python {

struct LoadedProfile {
  ProfileReadRequest request;  // how it was read
  std::vector<double> x;       // metres, without the session's placeholder entry
  std::vector<double> cba;     // mGal
  double xMin = 0;
  double xMax = 0;
  // What the batch tool reports of a load: the reader's counts, the spacing of the points
  // as read, and the resampling when there was one.
  ProfileLoadReport report;
};

// Reads the file through the profile reader, measures its spacing and resamples it when
// asked, as the batch tool does. Throws OSError when the file cannot be opened,
// ValueError when it holds no usable profile or the resampling is refused, MemoryError
// when memory runs out.
LoadedProfile LoadProfile(const ProfileReadRequest& request,
                          const std::optional<ResampleRequest>& resample);

// Puts the profile into a fresh session's profile part as a load would have left it
// (points, extremes, path, columns, work arrays). Throws MemoryError when the work arrays
// do not fit.
void InstallProfile(const LoadedProfile& loaded, ProfileData& profile);

}  // namespace quilmar::python
