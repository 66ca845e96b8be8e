// The fixed texts of the station tables, the lines and the source map, each written once.
// Messages that name a file, a line or a column are built around these.
#pragma once

#include <string_view>

namespace quilmar::stations_msg {

// Reading a station table.
inline constexpr std::string_view kNoHeader = "has no header line naming its columns";
inline constexpr std::string_view kUnknownColumn = "has no column ";
inline constexpr std::string_view kHeaderIs = "; its header is: ";
inline constexpr std::string_view kNotANumber = "is not a number";
inline constexpr std::string_view kNoStation = "holds no station with every chosen column";
inline constexpr std::string_view kLongitudeRange = "longitude out of range (-180 to 180)";
inline constexpr std::string_view kLatitudeRange = "latitude out of range (-90 to 90)";
inline constexpr std::string_view kOutsideCrs = "lies outside the area where the CRS is defined";
inline constexpr std::string_view kLineTooLong = "is too long to be a station";

// Coordinate reference systems.
inline constexpr std::string_view kUnknownCrs = "is not a coordinate reference system PROJ knows";
inline constexpr std::string_view kNotProjected =
    "is not a projected CRS in metres (easting, northing)";

// Lines.
inline constexpr std::string_view kHalfWidthNotPositive = "half-width must be above 0";
inline constexpr std::string_view kSpacingNotPositive = "spacing must be above 0";
inline constexpr std::string_view kZeroLength = "has its two ends at one place";
inline constexpr std::string_view kOutsideStations = "lies outside the stations: no station within its half-width";
inline constexpr std::string_view kDuplicateName = "names two lines";
inline constexpr std::string_view kBadLineName =
    "is no line name: use letters, digits, '-', '_' and '.', not starting with '.'";
inline constexpr std::string_view kLineFields = "needs six fields: name, E1, N1, E2, N2, half-width";
inline constexpr std::string_view kNoLine = "names no line";
inline constexpr std::string_view kTooFewStations = "stations, fewer than a profile needs";

}  // namespace quilmar::stations_msg
