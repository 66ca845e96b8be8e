// The station table reader.
#include "stations/station_table.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/number_text.h"
#include "core/text_line_reader.h"
#include "stations/messages.h"

namespace quilmar {

namespace {

// Turns a delimited table of stations into parallel arrays of easting, northing and anomaly, from
// a file or from text in memory. Both entry points share one row reader, which finds the header,
// resolves the chosen columns, gathers the numbers and then hands the raw coordinates on to be
// projected or checked. The first hard fault ends the read with an outcome naming the place, while
// rows that merely lack a value are counted and passed over. The table is filled as reading goes
// on, so its contents count only when the outcome is Read.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// One '/' is enough, so rows starting with '//' are passed over too.
bool IsComment(std::string_view line) {
  const std::size_t start = line.find_first_not_of(" \t");
  return start != std::string_view::npos && (line[start] == '#' || line[start] == '/');
}

// These cells mark a gap, not a mistake: the row is skipped and counted, where other text that is
// no number ends the read.
bool IsMissing(const std::string& cell) {
  if (cell.empty()) return true;
  const std::string lower = Lower(cell);
  return lower == "nan" || lower == "na" || lower == "null";
}

// Spreadsheet letters have no zero digit, hence the i - 1 in each step. Index 25 gives Z; index 26
// starts at i = 27, yields A, goes on with i = 1 and yields A again: AA.
std::string ColumnLetters(int index) {
  std::string letters;
  for (int i = index + 1; i > 0; i = (i - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (i - 1) % 26));
  }
  return letters;
}

// The reason is left empty here; the failures to open a file fill it themselves.
StationReadOutcome Failure(StationReadKind kind, const std::string& message) {
  return {kind, message, {}};
}

// Fills the table's coordinates from the cells read: projected, or checked.
StationReadOutcome PlaceStations(const StationReadRequest& request, std::vector<double>& x,
                                 std::vector<double>& y, StationTable& table) {
  const std::string& path = request.path;
  std::unique_ptr<MapProjection> projection;
  std::string error;
  // Whichever way this gives null, the message for the BadCrs outcome is expected in the captured
  // error, so that string must outlive the lambda.
  auto make = [&request, &error](const std::string& crs) -> std::unique_ptr<MapProjection> {
    if (request.projections) return request.projections(crs, error);
    error = "no map projection at hand for " + crs;
    return nullptr;
  };
  if (request.lonLat) {
    for (std::size_t i = 0; i < x.size(); ++i) {
      // Kept apart from the latitude test so that the message can name the right one; when both
      // are out of range, longitude is reported.
      const bool lonBad = !(x[i] >= -180 && x[i] <= 180);
      if (lonBad || !(y[i] >= -90 && y[i] <= 90)) {
        return Failure(StationReadKind::OutOfRange,
                       path + " line " + std::to_string(table.lines[i]) + ": " +
                           std::string(lonBad ? stations_msg::kLongitudeRange
                                              : stations_msg::kLatitudeRange));
      }
    }
    std::string crs;
    if (request.crs) {
      crs = *request.crs;
    } else {
      // The centre of the stations' extent; a set across the antimeridian is rare enough
      // to be given its CRS by name.
      const auto [lonMin, lonMax] = std::minmax_element(x.begin(), x.end());
      const auto [latMin, latMax] = std::minmax_element(y.begin(), y.end());
      // Longitudes from -123.4 to -122.2 centre on -122.8, which in the north gives EPSG:32610.
      // One zone is used for the whole table, so that all stations share one plane.
      crs = UtmZoneCrs((*lonMin + *lonMax) / 2, (*latMin + *latMax) / 2);
      table.crsByDefault = true;
    }
    projection = make(crs);
    if (!projection) return Failure(StationReadKind::BadCrs, error);
    table.crs = crs;
    table.east.resize(x.size());
    table.north.resize(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
      // The area is tested before projecting. Forward writes straight into the table, which is why
      // both arrays were resized first.
      if (!projection->InAreaOfUse(x[i], y[i]) ||
          !projection->Forward(x[i], y[i], table.east[i], table.north[i])) {
        return Failure(StationReadKind::OutOfRange,
                       path + " line " + std::to_string(table.lines[i]) + ": the station " +
                           std::string(stations_msg::kOutsideCrs) + " " + crs);
      }
    }
    return {StationReadKind::Read, {}, {}};
  }
  // Coordinates already in metres are kept as read; the inverse serves just to check that each
  // lies where the CRS applies. Without a CRS there is nothing to check against.
  if (request.crs) {
    projection = make(*request.crs);
    if (!projection) return Failure(StationReadKind::BadCrs, error);
    table.crs = *request.crs;
    for (std::size_t i = 0; i < x.size(); ++i) {
      double lon = 0, lat = 0;
      if (!projection->Inverse(x[i], y[i], lon, lat) || !projection->InAreaOfUse(lon, lat)) {
        return Failure(StationReadKind::OutOfRange,
                       path + " line " + std::to_string(table.lines[i]) + ": the station " +
                           std::string(stations_msg::kOutsideCrs) + " " + *request.crs);
      }
    }
  }
  // The vectors are moved from, so the caller must not read them afterwards.
  table.east = std::move(x);
  table.north = std::move(y);
  return {StationReadKind::Read, {}, {}};
}

StationReadOutcome ReadLines(const StationReadRequest& request, TextLineReader& reader,
                             StationTable& table) {
  // Starts from an empty table, so that a reused one carries no rows or skipped count over from an
  // earlier read.
  table = StationTable{};
  table.path = request.path;
  const std::string& path = request.path;
  std::string line;
  LineRead read = LineRead::End;
  // The header: the first line that is neither blank nor a comment.
  while ((read = reader.ReadLine(line)) == LineRead::Line && (IsBlank(line) || IsComment(line))) {
  }
  if (read == LineRead::TooLong) {
    return Failure(StationReadKind::LineTooLong,
                   path + " line " + std::to_string(reader.LineNumber()) + " " +
                       std::string(stations_msg::kLineTooLong));
  }
  if (read != LineRead::Line) {
    return Failure(StationReadKind::NoHeader, path + " " + std::string(stations_msg::kNoHeader));
  }
  // Settled once from the header, unless the request names it, and then used for all rows.
  const TableDelimiter delimiter = request.delimiter.value_or(DelimiterOfHeader(line));
  table.header = SplitFields(line, delimiter);

  struct Chosen {
    const char* what;
    const std::string* choice;
    int index = -1;
  };
  std::vector<Chosen> chosen{{request.lonLat ? "longitude" : "easting", &request.xColumn},
                             {request.lonLat ? "latitude" : "northing", &request.yColumn},
                             {"anomaly", &request.valueColumn}};
  // The ID goes last so that entries 0 to 2 stay x, y and anomaly, as the number loop below
  // expects. Entry 3 exists only when an ID column was asked for.
  if (request.idColumn) chosen.push_back({"station ID", &*request.idColumn});
  for (Chosen& c : chosen) {
    const std::optional<int> index = FindColumn(table.header, *c.choice);
    if (!index) {
      return Failure(StationReadKind::UnknownColumn,
                     path + " " + std::string(stations_msg::kUnknownColumn) + "'" + *c.choice +
                         "' (" + c.what + ")" + std::string(stations_msg::kHeaderIs) +
                         HeaderListText(table.header));
    }
    c.index = *index;
  }
  // The fewest fields a row must have: columns at indexes 0, 1 and 4 need five. A shorter row
  // counts as missing, which also keeps the indexing below within bounds.
  const int needed = 1 + std::max({chosen[0].index, chosen[1].index, chosen[2].index,
                                   request.idColumn ? chosen[3].index : 0});

  std::vector<double> x;
  std::vector<double> y;
  while ((read = reader.ReadLine(line)) == LineRead::Line) {
    if (IsBlank(line) || IsComment(line)) continue;
    const std::vector<std::string> fields = SplitFields(line, delimiter);
    double numbers[3] = {0, 0, 0};
    bool missing = static_cast<int>(fields.size()) < needed;
    for (int k = 0; k < 3 && !missing; ++k) {
      const std::string& cell = fields[static_cast<std::size_t>(chosen[static_cast<std::size_t>(k)].index)];
      if (IsMissing(cell)) {
        missing = true;
        break;
      }
      // A comma is a decimal mark too where it cannot part the fields.
      std::optional<double> value = ParseDouble(cell, '.');
      // With semicolons between fields, "12,5" fails with a point and is read again as 12.5. In a
      // comma-delimited table the second try is left out.
      if (!value && delimiter != TableDelimiter::Comma) value = ParseDouble(cell, ',');
      if (!value || !std::isfinite(*value)) {
        const Chosen& c = chosen[static_cast<std::size_t>(k)];
        return Failure(StationReadKind::BadNumber,
                       path + " line " + std::to_string(reader.LineNumber()) + ": '" + cell +
                           "' in column " + table.header[static_cast<std::size_t>(c.index)] + " (" +
                           ColumnLetters(c.index) + ") " + std::string(stations_msg::kNotANumber));
      }
      numbers[k] = *value;
    }
    if (missing) {
      ++table.skippedRows;
      continue;
    }
    // These arrays grow together, so one index means one station in all of them; later messages
    // rely on this to find the source line.
    x.push_back(numbers[0]);
    y.push_back(numbers[1]);
    table.value.push_back(numbers[2]);
    table.lines.push_back(reader.LineNumber());
    if (request.idColumn) table.ids.push_back(fields[static_cast<std::size_t>(chosen[3].index)]);
  }
  if (read == LineRead::TooLong) {
    return Failure(StationReadKind::LineTooLong,
                   path + " line " + std::to_string(reader.LineNumber()) + " " +
                       std::string(stations_msg::kLineTooLong));
  }
  // Must come before placing the stations, where the extent is taken by dereferencing the smallest
  // and largest elements, which an empty vector does not have.
  if (x.empty()) {
    return Failure(StationReadKind::NoStation, path + " " + std::string(stations_msg::kNoStation));
  }
  return PlaceStations(request, x, y, table);
}

}  // namespace

// A name, compared without regard to case, wins over column letters: with a column headed "B" in
// fourth place, the choice B means that one, not the second. Among equal names the first is taken.
std::optional<int> FindColumn(const std::vector<std::string>& header, std::string_view choice) {
  const std::string wanted = Lower(choice);
  for (std::size_t i = 0; i < header.size(); ++i) {
    // An empty choice must not match an unnamed column.
    if (!wanted.empty() && Lower(header[i]) == wanted) return static_cast<int>(i);
  }
  const std::optional<int> index = ColumnIndexOfLetters(choice);
  if (index && *index < static_cast<int>(header.size())) return index;
  return std::nullopt;
}

std::string HeaderListText(const std::vector<std::string>& header) {
  std::string text;
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (i > 0) text += ", ";
    // An unnamed column is shown by its letters, which can also be used to choose it: a name X
    // followed by an empty one gives "X, (B, unnamed)".
    if (header[i].empty()) {
      text += '(';
      text += ColumnLetters(static_cast<int>(i));
      text += ", unnamed)";
    } else {
      text += header[i];
    }
  }
  return text;
}

StationReadOutcome ReadStationTable(const StationReadRequest& request, StationTable& table) {
  // Opened without waiting, so that a FIFO or a device is refused at once.
  const int fd = ::open(request.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat status {};
  std::FILE* file = nullptr;
  // Copied at once, before a later call can change errno.
  int error = errno;
  if (fd >= 0) {
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
      file = ::fdopen(fd, "rb");
      error = errno;
    } else {
      // Zero when the path opened but is neither a regular file nor a directory, as there is no
      // system error to report for it.
      error = S_ISDIR(status.st_mode) ? EISDIR : 0;
    }
    // Once fdopen succeeds, the stream owns the descriptor and fclose closes it; closing it here
    // is for the case where no stream was made.
    if (!file) ::close(fd);
  }
  if (!file) {
    StationReadOutcome outcome{StationReadKind::OpenFailed, {}, SystemReason::FromErrno(error, "not a regular file")};
    outcome.message = "cannot open the stations " + request.path + ": " + outcome.reason.text;
    return outcome;
  }
  TextLineReader reader(file);
  if (!reader.Readable()) {
    std::fclose(file);
    StationReadOutcome outcome{StationReadKind::OpenFailed, {}, {0, "not a readable file"}};
    outcome.message = "cannot read the stations " + request.path + ": not a readable file";
    return outcome;
  }
  StationReadOutcome outcome = ReadLines(request, reader, table);
  // The reader draws on this stream, so it is closed only after the last row has been read.
  std::fclose(file);
  return outcome;
}

StationReadOutcome ReadStationText(const StationReadRequest& request, std::string_view text,
                                   StationTable& table) {
  TextLineReader reader(text);
  return ReadLines(request, reader, table);
}

}  // namespace quilmar
