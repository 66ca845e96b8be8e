// Looking up a profile's named columns in its header line.
#include "cli/header_columns.h"

#include <cctype>
#include <cstdio>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/batch_options.h"
#include "core/text_line_reader.h"
#include "stations/delimited_fields.h"
#include "stations/station_table.h"

namespace quilmar {

namespace {

// Turns the column names a user gives into zero-based field indices by reading the profile's own
// header line. ResolveHeaderColumns opens the file only when IsHeaderName finds at least one name
// rather than a letter. HeaderOf then finds the header and splits it with the delimiter translated
// here, and SameName compares its fields without regard to case. Only an index whose column was
// named is written, so one chosen by letter keeps its value.
TableDelimiter TableDelimiterOf(FieldDelimiter delimiter) {
  switch (delimiter) {
    case FieldDelimiter::Comma: return TableDelimiter::Comma;
    case FieldDelimiter::Semicolon: return TableDelimiter::Semicolon;
    case FieldDelimiter::Tab: return TableDelimiter::Tab;
    case FieldDelimiter::Whitespace:
    case FieldDelimiter::Space: break;
  }
  return TableDelimiter::Spaces;
}

// The header's fields; false when the file holds no header line. Nothing is waited on.
bool HeaderOf(const HeaderColumnRequest& request, std::vector<std::string>& header, bool& regular) {
  // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer; fstat then turns away
  // whatever is not a regular file before a byte is read.
  const int fd = ::open(request.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  regular = false;
  if (fd < 0) return false;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return false;
  }
  regular = true;
  // From here the stream owns the descriptor, so fclose below closes both; only a failed fdopen
  // leaves it to be closed by hand.
  std::FILE* file = ::fdopen(fd, "rb");
  if (!file) {
    ::close(fd);
    return false;
  }
  TextLineReader reader(file);
  std::string line;
  bool found = false;
  while (reader.ReadLine(line) == LineRead::Line) {
    // The test is on the first character that is not white space, so an indented "  # note" is
    // skipped as a comment too.
    const std::size_t start = line.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || line[start] == '/' || line[start] == '#') continue;
    header = SplitFields(line, TableDelimiterOf(request.delimiter));
    found = true;
    break;
  }
  std::fclose(file);
  return found;
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool IsHeaderName(const std::optional<std::string>& text) {
  return text.has_value() && !ColumnIndexOfLetter(*text);
}

bool ResolveHeaderColumns(const HeaderColumnRequest& request, int32_t& xColumn,
                          int32_t& cbaColumn, std::string& error) {
  const bool xNamed = IsHeaderName(request.xName);
  const bool cbaNamed = IsHeaderName(request.cbaName);
  if (!xNamed && !cbaNamed) return true;
  std::vector<std::string> header;
  bool regular = false;
  const bool found = HeaderOf(request, header, regular);
  if (!regular) return true;  // the reader says why it cannot read it
  for (const auto& [named, name, column, what] :
       {std::tuple{xNamed, &request.xName, &xColumn, "--x-column"},
        {cbaNamed, &request.cbaName, &cbaColumn, "--cba-column"}}) {
    if (!named) continue;
    std::optional<int> index;
    // The first match wins when a name occurs twice, and without a header line the loop does not
    // run, leaving the index unset.
    for (std::size_t i = 0; found && !index && i < header.size(); ++i) {
      if (SameName(header[i], **name)) index = static_cast<int>(i);
    }
    if (!index) {
      error = std::string(what) + ": " + request.path + " has no column '" + **name + "'" +
              (found ? "; its header is: " + HeaderListText(header) : std::string(": it has no header line"));
      return false;
    }
    *column = *index;
  }
  return true;
}

}  // namespace quilmar
