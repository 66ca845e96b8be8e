// Splitting the fields of a table line.
#include "stations/delimited_fields.h"

#include <cctype>

namespace quilmar {

namespace {

// Picks the delimiter from a table's header, cuts lines into fields with it, and turns column
// letters into an index. DelimiterOfHeader gives the value that SplitFields takes; SplitFields has
// one path for runs of blanks and another, with quoting, for a single separator character. No
// state is kept between calls, so a quoted field cannot run on into the next line.
std::string Trimmed(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t' || text[begin] == '\r')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' ||
                         text[end - 1] == '\n')) {
    --end;
  }
  return std::string(text.substr(begin, end - begin));
}

char DelimiterChar(TableDelimiter delimiter) {
  switch (delimiter) {
    case TableDelimiter::Comma: return ',';
    case TableDelimiter::Semicolon: return ';';
    case TableDelimiter::Tab: return '\t';
    case TableDelimiter::Spaces: break;
  }
  return ' ';
}

}  // namespace

TableDelimiter DelimiterOfHeader(std::string_view header) {
  // The order settles headers that hold several candidates: "x;y,z" is a semicolon table whose
  // second name contains a comma.
  if (header.find('\t') != std::string_view::npos) return TableDelimiter::Tab;
  if (header.find(';') != std::string_view::npos) return TableDelimiter::Semicolon;
  if (header.find(',') != std::string_view::npos) return TableDelimiter::Comma;
  return TableDelimiter::Spaces;
}

std::vector<std::string> SplitFields(std::string_view line, TableDelimiter delimiter) {
  std::vector<std::string> fields;
  if (delimiter == TableDelimiter::Spaces) {
    std::size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r' || line[i] == '\n')) ++i;
      // Blanks at the end of the line add no empty field, and a blank line gives no fields at all.
      if (i >= line.size()) break;
      std::size_t end = i;
      while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' &&
             line[end] != '\n') {
        ++end;
      }
      std::string field(line.substr(i, end - i));
      // The quotes come off after the split, so here they do not hold blanks together. The size
      // test keeps a lone quote from counting as both ends.
      if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
        field = field.substr(1, field.size() - 2);
      }
      fields.push_back(std::move(field));
      i = end;
    }
    return fields;
  }
  const char separator = DelimiterChar(delimiter);
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // A doubled quote inside quotes stands for one quote character: "a ""b""" gives a "b". The
      // extra ++i steps over the second of the pair.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      // Until the closing quote, separators are ordinary text.
      quoted = true;
    } else if (c == separator) {
      fields.push_back(Trimmed(field));
      field.clear();
    } else {
      field += c;
    }
  }
  // The last field has no separator after it. "a," therefore gives two fields, the second empty,
  // and an empty line gives one empty field.
  fields.push_back(Trimmed(field));
  return fields;
}

std::optional<int> ColumnIndexOfLetters(std::string_view text) {
  // Three letters at most keep the index small: ZZZ is 18277.
  if (text.empty() || text.size() > 3) return std::nullopt;
  int index = 0;
  for (const char c : text) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return std::nullopt;
    // Letters count from 1, not 0, so that A and AA differ. AB gives 1, then 1 * 26 + 2 = 28, and
    // the final subtraction makes it 27.
    index = index * 26 + (std::toupper(static_cast<unsigned char>(c)) - 'A' + 1);
  }
  return index - 1;
}

}  // namespace quilmar
