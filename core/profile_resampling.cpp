// Sorting, averaging and linear interpolation of a profile onto an even axis.
#include "core/profile_resampling.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/message_sink.h"
#include "core/messages.h"
#include "core/number_text.h"
#include "core/session_flags.h"

namespace quilmar {

namespace {

// One value per distance: the mean of the stations there.
ProfilePoints SortedStations(const ProfilePoints& stations) {
  const std::size_t count = std::min(stations.x.size(), stations.cba.size());
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Sorting indices instead of the values keeps each cba with its x. Being stable, the sort leaves
  // stations at one distance in their given order.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return stations.x[a] < stations.x[b]; });
  ProfilePoints merged;
  for (std::size_t i = 0; i < count;) {
    const double x = stations.x[order[i]];
    double sum = 0.0;
    std::size_t same = 0;
    // Only exactly equal distances merge. This loop also advances i for the outer one, and its
    // first pass always matches, so the divisor is at least 1. Distances 0, 10, 10 with values 1,
    // 2, 4 become 0, 10 with 1, 3.
    for (; i < count && stations.x[order[i]] == x; ++i, ++same) sum += stations.cba[order[i]];
    merged.x.push_back(x);
    merged.cba.push_back(sum / static_cast<double>(same));
  }
  return merged;
}

}  // namespace

ResampleOutcome ResamplePoints(const ProfilePoints& stations, double step, ProfilePoints& out) {
  // Distances first: one distance has a median gap of 0, and the step taken from it is
  // not what is wrong.
  const ProfilePoints merged = SortedStations(stations);
  if (merged.x.size() < 2) return ResampleOutcome::TooFewDistances;
  // Written as a negation so that a NaN step is refused too.
  if (!(step > 0.0) || !std::isfinite(step)) return ResampleOutcome::StepNotPositive;
  const double first = merged.x.front();
  const double last = merged.x.back();
  // The small addition keeps a last interval that rounding would lose: 0.3 / 0.1 comes out just
  // under 3, and a plain floor would give 2.
  const double intervals = std::floor((last - first) / step + 1e-9);
  // Checked while still a double, because converting a value too large for the integer type is
  // undefined.
  if (!(intervals + 1 <= kMaxPoints)) return ResampleOutcome::TooManyPoints;

  const auto count = static_cast<std::size_t>(intervals) + 1;
  // `out` is first touched here, so a refused call leaves it as it was.
  out.x.resize(count);
  out.cba.resize(count);
  std::size_t segment = 0;  // merged.x[segment] <= x < merged.x[segment + 1]
  for (std::size_t k = 0; k < count; ++k) {
    // Multiplied out from k, not summed step by step, so rounding errors do not build up along the
    // axis.
    const double x = first + static_cast<double>(k) * step;
    while (segment + 2 < merged.x.size() && merged.x[segment + 1] <= x) ++segment;
    const double x0 = merged.x[segment];
    const double x1 = merged.x[segment + 1];
    // The last point may fall a rounding beyond the last station: it takes that value.
    const double t = std::clamp((x - x0) / (x1 - x0), 0.0, 1.0);
    out.x[k] = x;
    // Stations at 0 and 10 with values 1 and 3 and a step of 4 give points 0, 4, 8 with values 1,
    // 1.8, 2.6; the stretch from 8 to 10 gets no point.
    out.cba[k] = merged.cba[segment] + t * (merged.cba[segment + 1] - merged.cba[segment]);
  }
  return ResampleOutcome::Resampled;
}

double SmallestStepThatFits(double length) {
  const double step = length / (kMaxPoints - 1);
  if (!(step > 0.0) || !std::isfinite(step)) return step;
  // Scales the step to six digits before the decimal point, so that ceil keeps six significant
  // digits. Rounding down could give one point too many. A length of 100000 gives 10.0010001,
  // scaled by 10^4 and raised to 100011, hence 10.0011.
  const double scale = std::pow(10.0, 5 - std::floor(std::log10(step)));
  return std::ceil(step * scale) / scale;
}

ResampleOutcome ResampleLoadedProfile(ProfileData& profile, SessionFlags& flags, double step,
                                      MessageSink& messages, ResampleSummary* summary) {
  const int32_t before = profile.PointCount;
  ProfilePoints stations;
  // When the sequence is shorter than PointCount claims, the stations stay empty and the call ends
  // in TooFewDistances.
  if (before >= 1 && profile.ProfileX.size() > static_cast<std::size_t>(before)) {
    stations.x.assign(profile.ProfileX.begin() + 1, profile.ProfileX.begin() + 1 + before);
    stations.cba.assign(profile.ProfileCba.begin() + 1, profile.ProfileCba.begin() + 1 + before);
  }
  ProfilePoints resampled;
  // Works on copies, so every refusal below leaves the profile and ResultsReady unchanged.
  const ResampleOutcome outcome = ResamplePoints(stations, step, resampled);
  switch (outcome) {
    case ResampleOutcome::Resampled:
      break;
    case ResampleOutcome::StepNotPositive:
      messages.ShowMessage(msg::kResampleStepNotPositive);
      return outcome;
    case ResampleOutcome::TooFewDistances:
      messages.ShowMessage(msg::kResampleTooFewDistances);
      return outcome;
    case ResampleOutcome::TooManyPoints: {
      const double length = profile.XMax - profile.XMin;
      messages.ShowMessage(std::string(msg::kResampleTooManyPrefix) + FormatGeneral(step, '.') +
                           std::string(msg::kResampleTooManyMiddle) +
                           FormatGeneral(SmallestStepThatFits(length), '.') +
                           std::string(msg::kMetresSuffix));
      return outcome;
    }
    case ResampleOutcome::OutOfMemory:
      return outcome;  // ResamplePoints has no arrays of the session to allocate
  }

  flags.ResultsReady = false;
  profile.ProfileX.assign(1, 0.0);
  profile.ProfileCba.assign(1, 0.0);
  profile.ProfileX.insert(profile.ProfileX.end(), resampled.x.begin(), resampled.x.end());
  profile.ProfileCba.insert(profile.ProfileCba.end(), resampled.cba.begin(), resampled.cba.end());
  // The resampled distances rise, so the two ends are the extremes. XMax can drop below the old
  // one when the step does not divide the length.
  profile.XMin = resampled.x.front();
  profile.XMax = resampled.x.back();
  profile.PointCount = static_cast<int32_t>(resampled.x.size());
  if (summary != nullptr) *summary = {step, before, profile.PointCount};
  // Needs the new PointCount, which sets the array sizes. On failure the resampled points stay in
  // the profile, without work arrays, and the summary is already filled.
  return AllocProfileBuffers(profile, messages) ? ResampleOutcome::Resampled
                                                : ResampleOutcome::OutOfMemory;
}

}  // namespace quilmar
