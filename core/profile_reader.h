// Reading a gravity profile file into the session.
//
// A delimited text file, one point per data line, the distance and the CBA each in a
// column chosen by letter (index 0 = A). Lines that are not data are skipped silently, and
// counted. The distances must rise or fall all the way (equal neighbours allowed): a
// falling profile is turned round so that everything downstream sees it west to east.
// At most MaxPoints points.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/outcome.h"

namespace quilmar {

class MessageSink;
struct ProfileData;
struct SessionFlags;

// How the fields of a line are told apart.
enum class FieldDelimiter {
  // The window's rule: runs of spaces or tabs, '.' and ',' both decimal marks, and a line
  // holding any character that no number row holds is no data line.
  Whitespace,
  // Spreadsheet exports: each delimiter ends a field (so empty cells keep the column
  // letters), fields may be quoted, and the columns not chosen may hold any text. With
  // commas the decimal mark is '.'; with the others '.' and ',' both are.
  Comma,
  Semicolon,
  Tab,
  Space,  // runs of spaces or tabs, for aligned columns
};

struct ProfileReadRequest {
  std::string path;
  int32_t xColumn = 0;    // item index of the distance column; -1 selects nothing
  int32_t cbaColumn = 1;  // item index of the CBA column
  char decimalSeparator = '.';  // the user's; both '.' and ',' are read as decimal marks
  FieldDelimiter delimiter = FieldDelimiter::Whitespace;
  bool standardInput = false;  // read standard input; `path` only names it
};

enum class ProfileLoadKind {
  Loaded,         // at least one point, work arrays allocated
  OpenFailed,     // no message; the earlier profile stays; the reason says why
  NoDataLine,     // no message; the profile is emptied
  TooManyPoints,  // msg::kTooManyPoints was shown
  OutOfMemory,    // msg::kLowMemoryForData was shown
  OutOfOrder,     // the message naming the line was shown; the profile is emptied
  LineTooLong,    // the message naming the line was shown; the profile is emptied
};
using ProfileLoadOutcome = Outcome<ProfileLoadKind>;

// What the reader did with the lines of the file, for the user to check.
struct ProfileReadReport {
  int64_t lines = 0;              // lines read
  int64_t points = 0;             // points taken
  int64_t blankLines = 0;         // empty or only blanks
  int64_t commentLines = 0;       // beginning with '/'
  int64_t textLines = 0;          // letters, quotes or other text where numbers belong
  int64_t missingColumnLines = 0; // fewer fields than the chosen columns need
  int64_t outOfRangeLines = 0;    // a chosen number beyond the range of a double
  int64_t equalDistancePairs = 0; // neighbours at the same distance (repeated readings)
  bool reversed = false;          // the distances fell and the points were turned round
};

// Reads the file into ProfileX, ProfileCba, XMin, XMax, PointCount, ProfilePath and the
// column indices, clears ResultsReady once the file is open, and allocates the work
// arrays. Shows through `messages` only the messages named above. `report`, when given,
// receives the counts of what was read and skipped. Only a regular file is read: a FIFO
// or a device is refused at once, without waiting on it.
ProfileLoadOutcome ReadProfile(ProfileData& profile, SessionFlags& flags,
                               const ProfileReadRequest& request, MessageSink& messages,
                               ProfileReadReport* report = nullptr);

// The same load from the bytes of a file already in memory, with the same outcomes,
// messages and counts; `request.path` only names them (ProfilePath) and nothing is opened,
// so it never ends in OpenFailed.
ProfileLoadOutcome ReadProfileText(ProfileData& profile, SessionFlags& flags,
                                   const ProfileReadRequest& request, std::string_view text,
                                   MessageSink& messages, ProfileReadReport* report = nullptr);

// "Error - distances out of order at line 7: 120 after 340"
std::string OutOfOrderMessage(int64_t line, double x, double previousX, char decimalSeparator);

// True when the line (after the upper-casing and separator swap of the reader) holds a
// character that no number row may hold. The last character is not looked at.
bool IsNonDataLine(std::string_view line, char decimalSeparator);

// Splits the line into fields and converts the two chosen ones; false when the line
// does not give both.
bool ParseDataLine(std::string_view line, int32_t xColumn, int32_t cbaColumn,
                   char decimalSeparator, double& x, double& cba);

// The parameter texts that a freshly loaded profile suggests, and the numbers they read
// back as (the end depth rounded as its text is).
struct ProfileDefaults {
  std::string endDepthText;  // 0.2 * (XMax - XMin), general format
  std::string lastNText;     // M - 1
  std::string stepText;      // floor((M + 49) / 100), at least 1
  std::optional<double> endDepth;  // none where no text could be formed
  int32_t lastN = 0;
  int32_t step = 0;
};
ProfileDefaults DefaultsForProfile(const ProfileData& profile, char decimalSeparator);

}  // namespace quilmar
