// The checks on a parameter field as the user leaves it, apart from the widgets.
//
// The window passes the texts in and applies the result: an error box (caption
// msg::kErrorCaption) with the focus back on the field, or silent rewrites of the field
// and of the step.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quilmar {

struct FieldCheckResult {
  std::optional<std::string> errorText;  // shown with caption msg::kErrorCaption; focus back
  std::optional<std::string> fieldText;  // the field's new text, set silently
  std::optional<std::string> stepText;   // the step field's new text (SetDefaultStep)
};

// The depth fields: empty -> msg::kParameterRequired; no number -> msg::NotANumber(text).
FieldCheckResult CheckDoubleNumber(std::string_view text, char decimalSeparator);

// Which whole-number field is checked: the first and the last N* get the range rules and
// the default step; any other (the step, the N* on show) only the number checks.
enum class WholeNumberField { FirstN, LastN, Other };

// `firstNText` and `lastNText` are what the first- and last-N* fields hold now; the
// field being checked is one of them or another field.
FieldCheckResult CheckIntNumber(WholeNumberField field, std::string_view text, int32_t pointCount,
                                std::string_view firstNText, std::string_view lastNText);

// floor((n2 - n1 + 49) * 0.01), at least 1.
int32_t DefaultStep(int32_t firstN, int32_t lastN);

}  // namespace quilmar
