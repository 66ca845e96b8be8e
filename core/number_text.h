// Text to number and number to text, as the window's fields and labels read and write them.
//
// The user's decimal separator is a parameter, so that the same rules serve the window
// (which takes it from the locale), the batch tool ('.') and the tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quilmar {

// A decimal number: optional sign, digits with at most one decimal separator, optional
// exponent (E or e, optional sign). No blanks, no thousands separators, no hexadecimal.
// Empty or malformed text, and a value too large for a double, give nothing; a value
// too small to hold reads as zero.
std::optional<double> ParseDouble(std::string_view text, char decimalSeparator);

// True when the text is a decimal number as above whose value is too large for a double:
// the one case of ParseDouble's nothing that is a number after all.
bool IsNumberBeyondRange(std::string_view text, char decimalSeparator);

// A whole number in 32-bit range: optional sign and decimal digits only.
std::optional<int32_t> ParseInt32(std::string_view text);

// The general format: shortest form with at most 15 significant digits, no trailing
// zeros, an exponent only for very large or very small magnitudes (0, 250, 12.5).
std::string FormatGeneral(double value, char decimalSeparator);

// Plain decimal text of a whole number.
std::string FormatInteger(int64_t value);

}  // namespace quilmar
