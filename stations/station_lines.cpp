// Making and reading the lines to cut.
#include "stations/station_lines.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>

#include "core/number_text.h"
#include "core/text_line_reader.h"
#include "stations/delimited_fields.h"
#include "stations/messages.h"
#include "stations/station_table.h"

namespace quilmar {

namespace {

// Produces the lines to cut, either by laying parallel ones over the stations or by parsing rows
// of text. The parallel lines are worked out in a turned frame, s along the azimuth and t across
// it, and turned back to easting and northing at the end. The file reader loads the bytes and
// hands them to the text reader, which passes its finished list to the same fault check that
// callers can use on lines of their own.
constexpr double kPi = 3.14159265358979323846;

// Pads to the width of the count, at least three digits, so names sort in line order: the first of
// 12 is line_001, the first of 10000 is line_00001.
std::string LineName(std::size_t index, std::size_t count) {
  std::string number = std::to_string(index + 1);
  const std::size_t digits = std::max<std::size_t>(3, std::to_string(count).size());
  if (number.size() < digits) number.insert(0, digits - number.size(), '0');
  return "line_" + number;
}

std::string Metres(double value) { return FormatGeneral(value, '.') + " m"; }

}  // namespace

double StationLine::Length() const { return std::hypot(bx - ax, by - ay); }

// The corners may come in any order, and a point on an edge counts as inside.
bool MapArea::Holds(double e, double n) const {
  return e >= std::min(e1, e2) && e <= std::max(e1, e2) && n >= std::min(n1, n2) &&
         n <= std::max(n1, n2);
}

std::vector<StationLine> ParallelLines(const StationTable& stations,
                                       const ParallelLinesRequest& request, std::size_t* count) {
  if (count) *count = 0;
  std::vector<StationLine> lines;
  // Written as negated comparisons so that NaN is refused along with zero and negative values; the
  // count then stays 0.
  if (!(request.spacing > 0) || !(request.halfWidth > 0)) return lines;
  const double az = request.azimuth * kPi / 180.0;
  const double ux = std::sin(az), uy = std::cos(az);  // along the lines
  // At azimuth 90, u is (1, 0) and v is (0, -1): travelling east, the right-hand side is south.
  // Growing t therefore numbers the lines from left to right.
  const double vx = uy, vy = -ux;                     // across, to the right
  // Measured from the stations' first point, so that the products stay small.
  const double ox = stations.east.empty() ? 0 : stations.east[0];
  const double oy = stations.north.empty() ? 0 : stations.north[0];
  std::vector<double> s, t;
  for (std::size_t i = 0; i < stations.east.size(); ++i) {
    // Stations outside the area are left out here, so they can neither extend a line nor keep an
    // empty one alive.
    if (request.area && !request.area->Holds(stations.east[i], stations.north[i])) continue;
    const double dx = stations.east[i] - ox, dy = stations.north[i] - oy;
    s.push_back(dx * ux + dy * uy);
    t.push_back(dx * vx + dy * vy);
  }
  if (t.empty()) return lines;
  double tMin = *std::min_element(t.begin(), t.end());
  double tMax = *std::max_element(t.begin(), t.end());
  // With an area, the extent across comes from its four corners instead of the stations, so the
  // lines are centred on the rectangle even when the stations fill just part of it.
  if (request.area) {
    const MapArea& a = *request.area;
    tMin = HUGE_VAL;
    tMax = -HUGE_VAL;
    for (const auto& [e, n] : {std::pair{a.e1, a.n1}, {a.e1, a.n2}, {a.e2, a.n1}, {a.e2, a.n2}}) {
      const double across = (e - ox) * vx + (n - oy) * vy;
      tMin = std::min(tMin, across);
      tMax = std::max(tMax, across);
    }
  }
  const double across = std::floor((tMax - tMin) / request.spacing);
  // Compared as a double before the cast, because converting a value too large for size_t is
  // undefined. The negation also refuses NaN. A value of 9999 passes and gives exactly 10000
  // lines.
  if (!(across < static_cast<double>(kMaxParallelLines))) {
    if (count) *count = across < 1e18 ? static_cast<std::size_t>(across) + 1 : SIZE_MAX;
    return lines;
  }
  const auto made_count = static_cast<std::size_t>(across) + 1;
  if (count) *count = made_count;
  const double centre = (tMin + tMax) / 2;
  std::vector<StationLine> made;
  for (std::size_t k = 0; k < made_count; ++k) {
    // Spreads the lines evenly about the centre. An extent of 1050 m at a spacing of 100 gives 11
    // lines with offsets from -500 to 500, leaving 25 m on either side.
    const double offset =
        centre + (static_cast<double>(k) - static_cast<double>(made_count - 1) / 2) * request.spacing;
    double sMin = HUGE_VAL, sMax = -HUGE_VAL;
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (std::fabs(t[i] - offset) > request.halfWidth) continue;
      sMin = std::min(sMin, s[i]);
      sMax = std::max(sMax, s[i]);
    }
    // The limits are still infinite and crossed when no station was near enough, so the line is
    // dropped and fewer lines than the count may be returned.
    if (sMin > sMax) continue;
    StationLine line;
    line.ax = ox + sMin * ux + offset * vx;
    line.ay = oy + sMin * uy + offset * vy;
    line.bx = ox + sMax * ux + offset * vx;
    line.by = oy + sMax * uy + offset * vy;
    line.halfWidth = request.halfWidth;
    made.push_back(line);
  }
  // Naming waits until the empty lines are gone, so the numbers run without gaps.
  for (std::size_t k = 0; k < made.size(); ++k) made[k].name = LineName(k, made.size());
  return made;
}

bool ReadLineText(const std::string& path, std::string_view text, std::vector<StationLine>& lines,
                  std::string& error) {
  lines.clear();
  TextLineReader reader(text);
  std::string row;
  bool first = true;
  LineRead read = LineRead::End;
  while ((read = reader.ReadLine(row)) == LineRead::Line) {
    const std::size_t start = row.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || row[start] == '#') continue;
    // The delimiter is worked out for each row, so rows of one file may be parted differently.
    const std::vector<std::string> fields = SplitFields(row, DelimiterOfHeader(row));
    const std::string where = path + " line " + std::to_string(reader.LineNumber());
    double numbers[5] = {0, 0, 0, 0, 0};
    bool numeric = fields.size() == 6;
    for (std::size_t k = 0; k < 5 && numeric; ++k) {
      const std::optional<double> value = ParseDouble(fields[k + 1], '.');
      numeric = value && std::isfinite(*value);
      if (numeric) numbers[k] = *value;
    }
    if (!numeric) {
      // A first row that is not six numbers after a name is the header.
      if (first && fields.size() == 6) {
        first = false;
        continue;
      }
      error = where + ": " + std::string(stations_msg::kLineFields);
      return false;
    }
    first = false;
    lines.push_back({fields[0], numbers[0], numbers[1], numbers[2], numbers[3], numbers[4]});
  }
  if (read == LineRead::TooLong) {
    error = path + " line " + std::to_string(reader.LineNumber()) + ": " +
            std::string(stations_msg::kLineFields);
    return false;
  }
  if (lines.empty()) {
    error = path + " " + std::string(stations_msg::kNoLine);
    return false;
  }
  // Checked after all rows are read, since a repeated name shows only across the list. On this
  // failure the vector still holds the rows, so callers must go by the result.
  if (const std::optional<std::string> fault = LineFault(lines)) {
    error = path + ": " + *fault;
    return false;
  }
  return true;
}

bool ReadLineFile(const std::string& path, std::vector<StationLine>& lines, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) {
    error = "cannot open the lines " + path;
    return false;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return ReadLineText(path, bytes.str(), lines, error);
}

bool IsLineName(std::string_view name) {
  if (name.empty() || name.size() > 200 || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    // The cast is needed because isalnum is undefined for negative char values, which non-ASCII
    // bytes can give.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
  });
}

std::optional<std::string> LineFault(const std::vector<StationLine>& lines) {
  std::set<std::string> names;
  for (const StationLine& line : lines) {
    if (!IsLineName(line.name)) return "'" + line.name + "' " + std::string(stations_msg::kBadLineName);
    // The comparison is exact, so names differing in case count as two lines.
    if (!names.insert(line.name).second) {
      return "'" + line.name + "' " + std::string(stations_msg::kDuplicateName);
    }
    if (!(line.halfWidth > 0)) {
      return "line " + line.name + ": the " + std::string(stations_msg::kHalfWidthNotPositive) +
             " (" + Metres(line.halfWidth) + ")";
    }
    if (!(line.Length() > 0)) return "line " + line.name + " " + std::string(stations_msg::kZeroLength);
  }
  return std::nullopt;
}

}  // namespace quilmar
