// The settings file beside the executable: where it is, reading it, and saving it safely.
//
// Qt-free, so the window only moves texts between its controls and these functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/settings_record.h"

namespace quilmar {

// The executable's full path with its extension replaced by ".cfg" (appended when the
// name has none, as on Linux: quilmar-tng -> quilmar-tng.cfg).
std::string SettingsPathForExecutable(std::string_view executablePath);

enum class SettingsReadOutcome {
  NoFile,  // nothing at the path: no message, defaults stay
  Read,    // the record holds the file's first 550 bytes; the rest of it is zero
  Failed,  // exists but cannot be read (a directory, no permission):
           // "Error by read config file - use default values"
};
// Zeroes the record first. A short file is no error.
SettingsReadOutcome ReadSettingsFile(const std::string& path, SettingsRecord& record);

// A text field of the record up to its first zero byte, never beyond its 255 bytes.
std::string SettingsText(const char (&field)[kSettingsTextBytes]);

// What the window's controls hold when Exit saves them.
struct SettingsTexts {
  std::string inputFile;  // txt_data
  std::string gridName;   // txt_grid
  int32_t pointColumn = 0;
  int32_t cbaColumn = 1;
  std::string startDepth;   // txt_start
  std::string endDepth;     // txt_end
  std::string startNumber;  // txt_sin1
  std::string endNumber;    // txt_sin2
  std::string stepNumber;   // txt_step
  int32_t pointCount = 0;   // TngSession.PointCount
};

// Completes the record from the texts (numbers through the decimal conversion, the three
// whole numbers truncated toward zero, and refused outside 32 bits; texts cut to 254
// bytes, never inside a UTF-8 character). Bytes after a text's terminator keep what the
// record held. False, with the record unchanged, when a text does not convert.
bool FillSettingsRecord(const SettingsTexts& texts, char decimalSeparator,
                        SettingsRecord& record);

// Writes the 550 bytes to a temporary file beside the target and renames it over the
// old one, so a failure never leaves a truncated settings file. False on any failure
// (the caller shows "Error by save config file", caption "Eror").
bool WriteSettingsFile(const std::string& path, const SettingsRecord& record);

}  // namespace quilmar
