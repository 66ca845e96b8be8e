// How the programs name the ways a profile is read: column letters, delimiters and the
// resampling step, as the batch tool's options and the Python module's arguments take
// them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/profile_reader.h"

namespace quilmar {

// A resampling: a step in metres, or the median spacing of the profile.
struct ResampleRequest {
  bool medianSpacing = false;  // "auto"
  double step = 0;             // metres, when not automatic
};

// The delimiter a name gives: ',' or comma, ';' or semicolon, tab, space.
std::optional<FieldDelimiter> DelimiterOfName(const std::string& text);

// "auto", or a positive number of metres ('.' as decimal mark).
std::optional<ResampleRequest> ResampleRequestOf(const std::string& text);

// Item index of a column letter, A (or a) = 0 to Z = 25; nothing for any other text.
std::optional<int32_t> ColumnIndexOfLetter(const std::string& text);

// The letter of a column's item index, 0 = A to 25 = Z.
std::string ColumnLetterOfIndex(int32_t index);

}  // namespace quilmar
