// Splitting one line of a delimited table into its fields.
//
// With a comma, semicolon or tab each delimiter ends a field, so empty cells keep their
// place, and a field may be quoted ("a, b"). With spaces, runs of spaces or tabs part the
// fields. Fields come back with the blanks round them and their quotes taken off.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilmar {

enum class TableDelimiter { Comma, Semicolon, Tab, Spaces };

// The delimiter a header line shows: a tab, else a semicolon, else a comma, else spaces.
TableDelimiter DelimiterOfHeader(std::string_view header);

std::vector<std::string> SplitFields(std::string_view line, TableDelimiter delimiter);

// The index of a column letter (A = 0 ... Z = 25, AA = 26 ...), upper or lower case; nothing
// for any other text.
std::optional<int> ColumnIndexOfLetters(std::string_view text);

}  // namespace quilmar
