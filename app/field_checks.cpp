// The checks on a parameter field as the user leaves it: the two error texts, the range
// rules of the first and last N*, and the default step that follows them.
#include "app/field_checks.h"

#include <cmath>
#include <limits>

#include "core/messages.h"
#include "core/number_text.h"

namespace quilmar {

namespace {

FieldCheckResult NotANumber(std::string_view text) {
  FieldCheckResult result;
  result.errorText = msg::NotANumber(text);
  return result;
}

FieldCheckResult Required() {
  FieldCheckResult result;
  result.errorText = std::string(msg::kParameterRequired);
  return result;
}

}  // namespace

int32_t DefaultStep(int32_t firstN, int32_t lastN) {
  // In 64 bits: the difference of two 32-bit values does not fit 32.
  const int64_t span = static_cast<int64_t>(lastN) - firstN + 49;
  const double step = std::floor(static_cast<double>(span) * 0.01);
  return step < 1.0 ? 1 : static_cast<int32_t>(step);
}

FieldCheckResult CheckDoubleNumber(std::string_view text, char decimalSeparator) {
  if (text.empty()) return Required();
  if (!ParseDouble(text, decimalSeparator)) return NotANumber(text);
  return {};
}

FieldCheckResult CheckIntNumber(WholeNumberField field, std::string_view text, int32_t pointCount,
                                std::string_view firstNText, std::string_view lastNText) {
  if (text.empty()) return Required();
  const std::optional<int32_t> value = ParseInt32(text);
  if (!value) return NotANumber(text);

  const bool isFirstN = field == WholeNumberField::FirstN;
  const bool isLastN = field == WholeNumberField::LastN;
  if (!isFirstN && !isLastN) return {};

  // A stored point count may be any 32-bit value, so the rules work in 64 bits.
  int64_t current = *value;
  if (isFirstN && current < 1) current = 1;
  const int64_t largestLastN = static_cast<int64_t>(pointCount) - 1;
  if (isLastN && current > largestLastN) current = largestLastN;

  FieldCheckResult result;
  if (current != *value) result.fieldText = FormatInteger(current);

  // The step follows the two fields as they read after the rewrite; when one of them
  // holds no 32-bit whole number there is no step to derive, and the step stays as typed.
  std::optional<int32_t> currentN;
  if (current >= std::numeric_limits<int32_t>::min() &&
      current <= std::numeric_limits<int32_t>::max()) {
    currentN = static_cast<int32_t>(current);
  }
  const std::optional<int32_t> firstN = isFirstN ? currentN : ParseInt32(firstNText);
  const std::optional<int32_t> lastN = isLastN ? currentN : ParseInt32(lastNText);
  if (firstN && lastN) result.stepText = FormatInteger(DefaultStep(*firstN, *lastN));
  return result;
}

}  // namespace quilmar
