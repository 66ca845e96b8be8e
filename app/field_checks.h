// The checks on a parameter field as the user leaves it, apart from the widgets.
//
// The window passes the texts in and applies the result: an error box (caption "Error")
// with the focus back on the field, or silent rewrites of the field and of the step.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quilmar {

struct FieldCheckResult {
  std::optional<std::string> errorText;      // shown with caption "Error"; focus back
  std::optional<std::string> fieldText;      // the field's new text, set silently
  std::optional<std::string> stepText;       // txt_step's new text (SetDefaultStep)
};

// txt_start, txt_end: empty -> "Parameter is required"; no number -> text + " Is not a number".
FieldCheckResult CheckDoubleNumber(std::string_view text, char decimalSeparator);

// The whole-number fields, told apart by component name ("txt_sin1", "txt_sin2" get the
// range rules and the default step). The texts of txt_sin1 and txt_sin2 are those the
// window holds now; the field being checked is one of them or another field.
FieldCheckResult CheckIntNumber(std::string_view componentName, std::string_view text,
                                int32_t pointCount, std::string_view firstNText,
                                std::string_view lastNText);

// floor((n2 - n1 + 49) * 0.01), at least 1.
int32_t DefaultStep(int32_t firstN, int32_t lastN);

}  // namespace quilmar
