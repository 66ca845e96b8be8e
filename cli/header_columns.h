// A profile's columns chosen by the names in its header line (--x-column DISTANCE), as a
// station table's are; a letter keeps choosing by position.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/profile_reader.h"

namespace quilmar {

struct HeaderColumnRequest {
  std::string path;
  FieldDelimiter delimiter = FieldDelimiter::Whitespace;
  std::optional<std::string> xName;    // unset: the column stays as chosen
  std::optional<std::string> cbaName;
};

// Finds the named columns in the file's header, its first line that is neither blank nor a
// comment ('/' or '#'), and sets their indices. False with `error` naming the file, the
// column and the header when one is missing. A file that is no regular file is left to the
// reader, which refuses it.
bool ResolveHeaderColumns(const HeaderColumnRequest& request, int32_t& xColumn,
                          int32_t& cbaColumn, std::string& error);

// True when the column text names a header column rather than a letter.
bool IsHeaderName(const std::optional<std::string>& text);

}  // namespace quilmar
