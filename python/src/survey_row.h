// One profile run as one profile of the batch tool's survey (load, spacing, resampling,
// sweep, picks, warnings), in memory: the report behind its line of the survey table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/profile_reader.h"
#include "core/read_option_names.h"
#include "engine/tng_sweep.h"
#include "report/run_report.h"

namespace quilmar::python {

// The sweep's five texts, unset ones the window's defaults, as the batch tool forms them.
struct SurveySweepTexts {
  std::optional<std::string> h1, h2, n1, n2, step;
};

// Runs the profile and returns its report, its status and error as the batch tool gives
// them for that profile alone. Call without the GIL: an interrupt is not looked for.
ProfileReport SurveyReport(const ProfileReadRequest& request,
                           const std::optional<ResampleRequest>& resample,
                           const SurveySweepTexts& texts, int32_t threads);

}  // namespace quilmar::python
