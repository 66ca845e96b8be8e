// Strict decimal text to number and back, independent of the C locale.
//
// std::from_chars and std::to_chars never consult the locale, which matters once the
// window has set the process locale from the user's environment.
#include "core/number_text.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace quilmar {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The grammar of a decimal number; on success `canonical` holds the text with '.' as its
// decimal mark and no leading '+', ready for from_chars, and `decimalExponent` the rough
// power of ten of the value (used only to tell overflow from underflow).
bool CanonicalDecimal(std::string_view text, char decimalSeparator, std::string& canonical,
                      long long& decimalExponent) {
  std::size_t i = 0;
  canonical.clear();
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') canonical.push_back('-');
    ++i;
  }
  int mantissaDigits = 0;
  bool seenSeparator = false;
  long long firstNonZeroPosition = 0;  // digits before the mark, counted from the first non-zero
  bool seenNonZero = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      ++mantissaDigits;
      if (c != '0' && !seenNonZero) seenNonZero = true;
      if (seenNonZero && !seenSeparator) ++firstNonZeroPosition;
      if (!seenNonZero && seenSeparator) --firstNonZeroPosition;
      canonical.push_back(c);
    } else if (c == decimalSeparator && !seenSeparator) {
      seenSeparator = true;
      canonical.push_back('.');
    } else {
      break;
    }
  }
  if (mantissaDigits == 0) return false;
  long long exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    canonical.push_back('e');
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      negative = text[i] == '-';
      canonical.push_back(text[i]);
      ++i;
    }
    int exponentDigits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++exponentDigits) {
      canonical.push_back(text[i]);
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[i] - '0');
    }
    if (exponentDigits == 0) return false;
    if (negative) exponent = -exponent;
  }
  decimalExponent = firstNonZeroPosition + exponent;
  return i == text.size();
}

}  // namespace

std::optional<double> ParseDouble(std::string_view text, char decimalSeparator) {
  std::string canonical;
  long long decimalExponent = 0;
  if (!CanonicalDecimal(text, decimalSeparator, canonical, decimalExponent)) return std::nullopt;
  double value = 0.0;
  const char* first = canonical.data();
  const char* last = canonical.data() + canonical.size();
  const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ptr != last) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Too small to hold is zero; too large is no number.
    if (decimalExponent < 0) return canonical.front() == '-' ? -0.0 : 0.0;
    return std::nullopt;
  }
  if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool IsNumberBeyondRange(std::string_view text, char decimalSeparator) {
  std::string canonical;
  long long decimalExponent = 0;
  if (!CanonicalDecimal(text, decimalSeparator, canonical, decimalExponent)) return false;
  return decimalExponent >= 0 && !ParseDouble(text, decimalSeparator);
}

std::optional<int32_t> ParseInt32(std::string_view text) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;  // "+-5"
  }
  if (text.empty()) return std::nullopt;
  if (text.front() == '-' && (text.size() == 1 || !IsDigit(text[1]))) return std::nullopt;
  int32_t value = 0;
  const char* last = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), last, value, 10);
  if (ec != std::errc() || ptr != last) return std::nullopt;
  return value;
}

std::string FormatGeneral(double value, char decimalSeparator) {
  if (value == 0.0) return "0";  // also -0
  char buffer[64];
  char* const end = buffer + sizeof buffer;
  std::to_chars_result written =
      std::to_chars(buffer, end, value, std::chars_format::general, 15);
  if (written.ec != std::errc()) return {};
  // Next to the largest double, 15 digits round up past it, to a text that no field
  // reads back; those few values take the shortest text that names them instead.
  double back = 0.0;
  if (std::from_chars(buffer, written.ptr, back).ec == std::errc::result_out_of_range) {
    written = std::to_chars(buffer, end, value);
    if (written.ec != std::errc()) return {};
  }
  std::string text(buffer, written.ptr);
  for (char& c : text) {
    if (c == '.') c = decimalSeparator;
  }
  return text;
}

std::string FormatInteger(int64_t value) { return std::to_string(value); }

}  // namespace quilmar
