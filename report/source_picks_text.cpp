// Writing the source picks as summary lines.
#include "report/source_picks_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "core/number_text.h"

namespace quilmar {

namespace {

constexpr char kNoSource[] = "sources: none found: ";
constexpr char kNoSourceReason[] = "no closed maximum of Gn peaks against N* before the noise";
// How far the series could be read: beyond this term it carries the noise, not a body.
constexpr char kNoiseFromTerm[] = " (the profile's terms are noise from term ";
constexpr char kNoiseFromTermEnd[] = " on)";

// Fixed-point text with a point, without the locale; negative zero as zero.
std::string Fixed(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double rounded = std::round(value * scale) / scale + 0.0;
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, rounded,
                                          std::chars_format::fixed, decimals);
  return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

}  // namespace

std::string NoSourceReason(int32_t noiseFromTerm) {
  std::string reason = kNoSourceReason;
  if (noiseFromTerm > 0) reason += kNoiseFromTerm + FormatInteger(noiseFromTerm) + kNoiseFromTermEnd;
  return reason;
}

int32_t NoiseFromTerm(const SeriesNoise& noise) {
  return noise.termNoise > 0 ? noise.lastSignalTerm : 0;
}

std::string SourcePicksText(const std::vector<SourcePick>& picks, int32_t noiseFromTerm) {
  if (picks.empty()) return kNoSource + NoSourceReason(noiseFromTerm) + "\n";
  std::string text;
  int64_t number = 0;
  for (const SourcePick& pick : picks) {
    text += "source " + FormatInteger(++number) + ": depth " + Fixed(pick.depth, 1) +
            " m (range " + Fixed(pick.depthLow, 0) + "-" + Fixed(pick.depthHigh, 0) +
            " m), distance " + Fixed(pick.distance, 1) + " m, N* " + FormatInteger(pick.nStar) +
            ", Gn " + Fixed(pick.gn, 2) + "\n";
  }
  return text;
}

}  // namespace quilmar
