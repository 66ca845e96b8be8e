// The settings file beside the executable: where it is, reading it, and saving it safely.
//
// Qt-free, so the window only moves texts between its controls and these functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/outcome.h"
#include "core/settings_record.h"

namespace quilmar {

// The executable's full path with its extension replaced by ".cfg" (appended when the
// name has none, as on Linux: quilmar-tng -> quilmar-tng.cfg).
std::string SettingsPathForExecutable(std::string_view executablePath);

enum class SettingsReadKind {
  NoFile,  // nothing at the path: no message, defaults stay
  Read,    // the record holds the file's first 550 bytes; the rest of it is zero
  Failed,  // exists but cannot be read (a directory, a FIFO, no permission); the
           // message to show is msg::kReadSettingsFailed
};
using SettingsReadOutcome = Outcome<SettingsReadKind>;
// Zeroes the record first. A short file is no error. Shows nothing: the outcome carries
// the message for the caller to show.
SettingsReadOutcome ReadSettingsFile(const std::string& path, SettingsRecord& record);

// A text field of the record up to its first zero byte, never beyond its 255 bytes.
std::string SettingsText(const char (&field)[kSettingsTextBytes]);

// What the window's fields hold when Exit saves them.
struct SettingsTexts {
  std::string inputFile;  // the profile's path
  std::string gridName;
  int32_t pointColumn = 0;  // item index of the distance column
  int32_t cbaColumn = 1;    // item index of the CBA column
  std::string startDepth;   // h1
  std::string endDepth;     // h2
  std::string startNumber;  // N1
  std::string endNumber;    // N2
  std::string stepNumber;   // step of N*
  int32_t pointCount = 0;   // the loaded profile's PointCount
};

// Completes the record from the texts (numbers through the decimal conversion, the three
// whole numbers truncated toward zero, and refused outside 32 bits; texts cut to 254
// bytes, never inside a UTF-8 character). Bytes after a text's terminator keep what the
// record held. False, with the record unchanged, when a text does not convert.
bool FillSettingsRecord(const SettingsTexts& texts, char decimalSeparator,
                        SettingsRecord& record);

enum class SettingsWriteKind {
  Written,
  Failed,  // nothing changed at the path; the message to show is msg::kSaveSettingsFailed
           // (caption msg::kSaveSettingsFailedCaption)
};
using SettingsWriteOutcome = Outcome<SettingsWriteKind>;
// Writes the 550 bytes to a temporary file beside the target and renames it over the
// old one, so a failure never leaves a truncated settings file. Shows nothing.
SettingsWriteOutcome WriteSettingsFile(const std::string& path, const SettingsRecord& record);

}  // namespace quilmar
