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
constexpr char kReadingsWithinNoise[] =
    "no body at the maxima of Gn explains the profile beyond its noise";
// How far the series could be read: beyond this term it carries the noise, not a body.
constexpr char kNoiseFromTerm[] = " (the profile's terms are noise from term ";
constexpr char kNoiseFromTermEnd[] = " on)";
// A source read from the picks' own sections below the sweep's.
constexpr char kReadBelowStart[] = "sources: source ";
constexpr char kReadBelowMiddle[] = " read from sections down to ";
constexpr char kReadBelowEnd[] = " m, below the sweep's end depth\n";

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

std::string NoSourceReason(int32_t noiseFromTerm, bool readingsWithinNoise) {
  std::string reason = readingsWithinNoise ? kReadingsWithinNoise : kNoSourceReason;
  if (noiseFromTerm > 0) reason += kNoiseFromTerm + FormatInteger(noiseFromTerm) + kNoiseFromTermEnd;
  return reason;
}

int32_t NoiseFromTerm(const SeriesNoise& noise) {
  return noise.termNoise > 0 ? noise.lastSignalTerm : 0;
}

std::string SourcePicksText(const std::vector<SourcePick>& picks, int32_t noiseFromTerm,
                            bool readingsWithinNoise) {
  if (picks.empty()) return kNoSource + NoSourceReason(noiseFromTerm, readingsWithinNoise) + "\n";
  std::string text;
  int64_t number = 0;
  for (const SourcePick& pick : picks) {
    text += "source " + FormatInteger(++number) + ": depth " + Fixed(pick.depth, 1) +
            " m (range " + Fixed(pick.depthLow, 0) + "-" + Fixed(pick.depthHigh, 0) +
            " m), distance " + Fixed(pick.distance, 1) + " m, N* " + FormatInteger(pick.nStar) +
            ", Gn " + Fixed(pick.gn, 2) + ", kind " + SourceKindName(pick.kind) + "\n";
  }
  number = 0;
  for (const SourcePick& pick : picks) {
    ++number;
    if (pick.readBelowSweepTo > 0) {
      text += kReadBelowStart + FormatInteger(number) + kReadBelowMiddle +
              Fixed(pick.readBelowSweepTo, 0) + kReadBelowEnd;
    }
  }
  return text;
}

}  // namespace quilmar
