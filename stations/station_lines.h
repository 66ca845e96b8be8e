// The lines profiles are cut along: one line A->B, parallel lines at a spacing and
// azimuth across the stations or an area, or a file of named lines.
//
// Coordinates are easting and northing in metres, in the stations' CRS. An azimuth is in
// degrees clockwise from north and gives the direction A->B of every parallel line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilmar {

struct StationTable;

struct StationLine {
  std::string name;
  double ax = 0, ay = 0;  // A: easting, northing
  double bx = 0, by = 0;  // B
  double halfWidth = 0;   // metres either side of the line

  double Length() const;
};

// A rectangle given by two opposite corners.
struct MapArea {
  double e1 = 0, n1 = 0, e2 = 0, n2 = 0;
  bool Holds(double e, double n) const;
};

// More parallel lines than this are refused: a spacing typed in the wrong unit would
// otherwise make millions.
inline constexpr std::size_t kMaxParallelLines = 10000;

struct ParallelLinesRequest {
  double spacing = 0;   // metres between neighbouring lines
  double azimuth = 0;   // degrees
  double halfWidth = 0;
  std::optional<MapArea> area;  // unset: across every station
};

// The lines at `spacing` across the stations (or the area's stations), centred on their
// extent, named line_001, line_002 ... from the left of the direction of travel. Each spans
// the stations within its half-width; a line that holds none is not made. `count`, when
// given, receives how many the spacing makes across the extent; above kMaxParallelLines
// none is made.
std::vector<StationLine> ParallelLines(const StationTable& stations,
                                       const ParallelLinesRequest& request,
                                       std::size_t* count = nullptr);

// Reads a file of lines: one line a row, name, E1, N1, E2, N2, half-width, parted by commas,
// semicolons, tabs or spaces; blank rows, rows starting with '#' and a header row are
// passed over. False with `error` naming the file and the line when a row is wrong.
bool ReadLineFile(const std::string& path, std::vector<StationLine>& lines, std::string& error);
bool ReadLineText(const std::string& path, std::string_view text, std::vector<StationLine>& lines,
                  std::string& error);

// Letters, digits, '-', '_' and '.', not starting with '.': a name that can name files.
bool IsLineName(std::string_view name);

// The first fault of lines given by a user (a bad name, two lines of one name, a
// half-width not above 0, a line without length), as a message; nothing when none.
std::optional<std::string> LineFault(const std::vector<StationLine>& lines);

}  // namespace quilmar
