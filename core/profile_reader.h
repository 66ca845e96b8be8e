// Reading a gravity profile file into the session.
//
// A delimited text file, one point per data line, the distance and the CBA each in a
// column chosen by letter (index 0 = A). Lines that are not data are skipped silently.
// Points are kept in file order; at most MaxPoints of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quilmar {

class MessageSink;
struct TngSession;

struct ProfileReadRequest {
  std::string path;
  int32_t xColumn = 0;    // item index of the distance column; -1 selects nothing
  int32_t cbaColumn = 1;  // item index of the CBA column
  char decimalSeparator = '.';  // the user's; both '.' and ',' are read as decimal marks
};

enum class ProfileLoadOutcome {
  Loaded,         // at least one point, work arrays allocated
  OpenFailed,     // no message; the earlier profile stays
  NoDataLine,     // no message; the profile is emptied
  TooManyPoints,  // "Error - Number of input point is greater then 10000" was shown
  OutOfMemory,    // "Error - low free memory for data" was shown
};

// Reads the file into ProfileX, ProfileCba, XMin, XMax, PointCount, ProfilePath and the
// column indices, clears ResultsReady once the file is open, and allocates the work
// arrays. Shows through `messages` only the two messages named above.
ProfileLoadOutcome ReadProfile(TngSession& session, const ProfileReadRequest& request,
                               MessageSink& messages);

// True when the line (after the upper-casing and separator swap of the reader) holds a
// character that no number row may hold. The last character is not looked at.
bool IsNonDataLine(std::string_view line, char decimalSeparator);

// Splits the line into fields and converts the two chosen ones; false when the line
// does not give both.
bool ParseDataLine(std::string_view line, int32_t xColumn, int32_t cbaColumn,
                   char decimalSeparator, double& x, double& cba);

// The parameter texts that a freshly loaded profile suggests.
struct ProfileDefaults {
  std::string endDepthText;  // 0.2 * (XMax - XMin), general format
  std::string lastNText;     // M - 1
  std::string stepText;      // floor((M + 49) / 100), at least 1
  std::string label6Caption; // "End number of Fourier coeff. N*(max " + (M - 1) + ")"
};
ProfileDefaults DefaultsForProfile(const TngSession& session, char decimalSeparator);

// "End number of Fourier coeff. N*(max " + (pointCount - 1) + ")"
std::string Label6Caption(int32_t pointCount);

}  // namespace quilmar
