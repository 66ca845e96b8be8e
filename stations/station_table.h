// Reading a table of gravity stations: a delimited text file with a header line, one
// station a row, columns chosen by header name or by letter.
//
// The coordinates are easting and northing in metres, or longitude and latitude in degrees
// projected to a CRS the caller names or, by default, to the UTM zone of the stations'
// centre. Rows whose chosen cells are empty (or "nan") are passed over and counted; a cell
// that holds text where a number belongs is an error naming its line and column.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/outcome.h"
#include "stations/delimited_fields.h"
#include "stations/map_projection.h"

namespace quilmar {

struct StationReadRequest {
  std::string path;
  std::string xColumn;      // easting, or longitude with lonLat; a header name or a letter
  std::string yColumn;      // northing, or latitude
  std::string valueColumn;  // the anomaly (CBA, ISO, ...), mGal
  std::optional<std::string> idColumn;
  bool lonLat = false;
  // With lonLat: the CRS to project to (unset: the UTM zone of the centre). Without it: the
  // CRS the eastings and northings are in, when the caller knows it.
  std::optional<std::string> crs;
  std::optional<TableDelimiter> delimiter;  // unset: seen from the header line
  // Needed with lonLat or a CRS; without one such a read is refused (BadCrs).
  ProjectionMaker projections;
};

struct StationTable {
  std::string path;
  std::vector<std::string> header;
  std::vector<double> east;   // metres in `crs`
  std::vector<double> north;
  std::vector<double> value;  // mGal
  std::vector<std::string> ids;  // empty without an ID column
  std::vector<int64_t> lines;    // the file line of each station, from 1
  std::string crs;               // empty when not known
  bool crsByDefault = false;     // the UTM zone of the centre was taken
  int64_t skippedRows = 0;       // rows with an empty chosen cell
};

enum class StationReadKind {
  Read,
  OpenFailed,     // the reason says why
  NoHeader,
  UnknownColumn,  // the message lists the header
  BadNumber,      // the message names the line and the column
  OutOfRange,     // a coordinate outside its range or the CRS's area
  BadCrs,
  NoStation,
  LineTooLong,
};
using StationReadOutcome = Outcome<StationReadKind>;

// Reads the file; the message, on failure, names the file and what is wrong.
StationReadOutcome ReadStationTable(const StationReadRequest& request, StationTable& table);
// The same from bytes in memory; `request.path` only names them.
StationReadOutcome ReadStationText(const StationReadRequest& request, std::string_view text,
                                   StationTable& table);

// The column a name or letter chooses: a header name first (case ignored), then a letter.
std::optional<int> FindColumn(const std::vector<std::string>& header, std::string_view choice);

// The header as shown in messages: the names in order, an unnamed column as its letter.
std::string HeaderListText(const std::vector<std::string>& header);

}  // namespace quilmar
