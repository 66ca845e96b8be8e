// The sweep's parameters as the texts its fields hold, from Python's numbers.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "core/number_text.h"

namespace quilmar::python {

// The shortest text that reads back as the same double, so that h1 and h2 reach the sweep
// exactly as given; "nan" and "inf" are refused there as any text that is no number.
inline std::string ExactText(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("nan");
}

inline std::optional<std::string> TextOf(std::optional<double> value) {
  return value ? std::optional<std::string>(ExactText(*value)) : std::nullopt;
}

inline std::optional<std::string> TextOf(std::optional<int64_t> value) {
  return value ? std::optional<std::string>(FormatInteger(*value)) : std::nullopt;
}

}  // namespace quilmar::python
