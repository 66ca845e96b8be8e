// One evaluation profile through the batch tool's own run of a profile, as
// `quilmar-tng-batch PROFILE --resample auto` runs it: written to a file, read back,
// resampled at its median spacing and swept with the default parameters.
#pragma once

#include <string>
#include <vector>

#include "core/profile_resampling.h"
#include "evaluation_profiles.h"
#include "listed_source.h"

namespace quilmar::validation {

struct BatchPass {
  bool ran = false;                   // the run ended with status 0
  std::string error;                  // why not
  std::vector<ListedSource> sources;  // strongest first
  ProfilePoints swept;                // the even profile the sweep took
};

// Its files go into `folder` (which must exist) and are removed afterwards.
BatchPass RunThroughBatch(const EvaluationProfile& profile, const std::string& folder,
                          const std::string& name);

}  // namespace quilmar::validation
