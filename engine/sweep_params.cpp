// The checks on the sweep's parameters, in the order of the fields.
#include "engine/sweep_params.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/messages.h"

namespace quilmar {

namespace {

SweepOutcome Refusal(SweepKind kind, std::string_view text) { return {kind, std::string(text), {}}; }

template <class Number>
std::optional<SweepOutcome> Unread(const ReadParam<Number>& param) {
  if (param.value) return std::nullopt;
  return Refusal(SweepKind::NotANumber, msg::NotANumber(param.text));
}

}  // namespace

bool IsRefusal(SweepKind kind) {
  switch (kind) {
    case SweepKind::Completed:
    case SweepKind::OutOfMemory:
    case SweepKind::Stopped:
      return false;
    // A kind added to the enum counts as a refusal until it is listed above.
    default:
      return true;
  }
}

int32_t SweptLastN(int32_t lastN, int32_t pointCount) { return std::min(lastN, pointCount); }

int32_t DefaultShownN(int32_t pointCount, int32_t step) {
  if (step < 1) return 0;
  // For 100 points and step 7, 75 / 7 is 10.7, floored to 10, which gives 70. A step above three
  // quarters of the points gives 0.
  return static_cast<int32_t>(std::floor(0.75 * pointCount / step)) * step;
}

std::optional<SweepOutcome> CheckSweepParams(const ReadSweepParams& read, int32_t pointCount,
                                             SweepParams& params) {
  if (auto refused = Unread(read.startDepth)) return refused;
  if (auto refused = Unread(read.endDepth)) return refused;
  params.startDepth = *read.startDepth.value;
  params.endDepth = *read.endDepth.value;
  // Magnitudes are compared, so -5 and 10 pass as 5 and 10. The negated form also refuses NaN, for
  // which every comparison is false.
  if (!(std::fabs(params.startDepth) < std::fabs(params.endDepth))) {
    return Refusal(SweepKind::EndDepthNotDeeper, msg::kEndDepthNotDeeper);
  }
  if (auto refused = Unread(read.firstN)) return refused;
  params.firstN = *read.firstN.value;
  if (params.firstN < 1) return Refusal(SweepKind::FirstNTooSmall, msg::kStartNumberTooSmall);
  if (auto refused = Unread(read.lastN)) return refused;
  params.lastN = *read.lastN.value;
  // The cut value serves the checks only; params.lastN stays as given. With 50 points, N2 = 80
  // counts as 50, so N1 = 50 is refused.
  const int32_t lastN = SweptLastN(params.lastN, pointCount);
  if (!(params.firstN < lastN)) {
    return Refusal(SweepKind::LastNNotAboveFirst, msg::kEndNumberNotGreater);
  }
  if (auto refused = Unread(read.step)) return refused;
  params.step = *read.step.value;
  // lastN is above firstN here, so a step of 0 or less passes this test and is caught by the next.
  // From 1 to 50, step 49 is accepted and 50 refused.
  if (lastN - params.firstN < params.step) return Refusal(SweepKind::StepTooLarge, msg::kStepTooLarge);
  if (params.step < 1) return Refusal(SweepKind::StepTooSmall, msg::kStepTooSmall);
  params.threads = read.threads;
  return std::nullopt;
}

std::optional<SweepOutcome> CheckSweepParams(const SweepParams& params, int32_t pointCount) {
  // Every value is present, so the texts can stay empty: Unread looks at one only when its number
  // is missing.
  ReadSweepParams read{{params.startDepth, {}}, {params.endDepth, {}}, {params.firstN, {}},
                       {params.lastN, {}},      {params.step, {}},     params.threads};
  SweepParams checked;
  return CheckSweepParams(read, pointCount, checked);
}

}  // namespace quilmar
