// The profile's file, the batch tool's run of it, and what it listed.
#include "batch_profile_pass.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/batch_options.h"
#include "cli/batch_run.h"
#include "cli/profile_run.h"
#include "report/run_report.h"

namespace quilmar::validation {

namespace {

// Shortest text that reads back as the same double, so the run sees the stations exactly.
void AppendNumber(std::string& out, double value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, ec == std::errc() ? end : buffer);
}

std::string ProfileText(const EvaluationProfile& p) {
  std::string text = "X CBA\n";
  for (std::size_t i = 0; i < p.x.size(); ++i) {
    AppendNumber(text, p.x[i]);
    text += ' ';
    AppendNumber(text, p.cba[i]);
    text += '\n';
  }
  return text;
}

}  // namespace

BatchPass RunThroughBatch(const EvaluationProfile& profile, const std::string& folder,
                          const std::string& name) {
  BatchPass pass;
  const std::filesystem::path path = std::filesystem::path(folder) / (name + ".txt");
  {
    std::ofstream file(path, std::ios::binary);
    file << ProfileText(profile);
    if (!file) {
      pass.error = "cannot write " + path.string();
      return pass;
    }
  }
  BatchOptions options;
  options.profiles = {path.string()};
  options.resample = ResampleRequest{true, 0};
  options.verbosity = Verbosity::Quiet;
  ProfileTargets targets;
  targets.profilePath = path.string();
  targets.gridName = (std::filesystem::path(folder) / (name + ".grd")).string();
  targets.threads = 1;  // the profiles run side by side, one thread each, as in a survey
  std::ostringstream out, err, log, messages;
  const BatchOutput output{out, err, false, nullptr, {}, nullptr, {}};
  ProfileReport report;
  const int status = RunProfile(options, targets, output, log, messages, report);
  std::error_code ignored;
  for (const std::string& written : report.filesWritten) std::filesystem::remove(written, ignored);
  std::filesystem::remove(path, ignored);
  if (status != kExitSuccess) {
    pass.error = report.error.empty() ? "status " + std::to_string(status) : report.error;
    return pass;
  }
  pass.ran = true;
  pass.sources = ListedSources(report.sources);
  // The stations as the run read them (the text reads back exactly) at the step it took.
  const ProfilePoints stations{profile.x, profile.cba};
  const double step =
      report.load.resampling ? report.load.resampling->step : report.load.spacing.medianGap;
  if (ResamplePoints(stations, step, pass.swept) != ResampleOutcome::Resampled)
    pass.swept = stations;
  return pass;
}

}  // namespace quilmar::validation
