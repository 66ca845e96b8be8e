// The names of the ways a profile is read.
#include "core/read_option_names.h"

#include "core/number_text.h"

namespace quilmar {

// The match is exact and case-sensitive; Whitespace has no name here, so it is never returned.
std::optional<FieldDelimiter> DelimiterOfName(const std::string& text) {
  if (text == "," || text == "comma") return FieldDelimiter::Comma;
  if (text == ";" || text == "semicolon") return FieldDelimiter::Semicolon;
  if (text == "tab" || text == "\t") return FieldDelimiter::Tab;
  if (text == "space" || text == " ") return FieldDelimiter::Space;
  return std::nullopt;
}

std::optional<ResampleRequest> ResampleRequestOf(const std::string& text) {
  // The step of 0 is a placeholder: medianSpacing has to be looked at first.
  if (text == "auto") return ResampleRequest{true, 0};
  const std::optional<double> step = ParseDouble(text, '.');
  // Written as a negated comparison so that a NaN is refused along with zero and negatives.
  if (!step || !(*step > 0)) return std::nullopt;
  return ResampleRequest{false, *step};
}

std::optional<int32_t> ColumnIndexOfLetter(const std::string& text) {
  // Empty text and multi-letter names such as "AA" end here, before text[0] is read.
  if (text.size() != 1) return std::nullopt;
  const char c = text[0];
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a';
  return std::nullopt;
}

std::string ColumnLetterOfIndex(int32_t index) {
  // Index 2 gives "C"; the range is not checked, so the caller must keep to 0 to 25.
  return std::string(1, static_cast<char>('A' + index));
}

}  // namespace quilmar
