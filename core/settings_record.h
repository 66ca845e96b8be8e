// The 550-byte settings record that is the whole settings file beside the executable.
//
// No header, no version, no checksum: the file is this record, little-endian, packed,
// so the two doubles sit at offsets 518 and 526. Reading and writing the file live in
// core/settings_file.h; this header is only the layout.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace quilmar {

inline constexpr std::size_t kSettingsTextBytes = 255;  // 254 characters and a zero

#pragma pack(push, 1)
struct SettingsRecord {
  char InputFile[kSettingsTextBytes];  // the profile's path, zero-terminated
  char GridName[kSettingsTextBytes];   // the grid name, zero-terminated
  int32_t PointColumn;                 // item index of the distance column (-1: nothing)
  int32_t CbaColumn;                   // item index of the CBA column
  double StartDepth;                   // h1 as typed, metres
  double EndDepth;                     // h2 as typed, metres
  int32_t StartNumber;                 // first N*
  int32_t EndNumber;                   // last N*
  int32_t StepNumber;                  // step of N*
  int32_t PointCount;                  // points of the last loaded profile
};
#pragma pack(pop)

static_assert(sizeof(SettingsRecord) == 550, "the settings file is one 550-byte record");
static_assert(offsetof(SettingsRecord, StartDepth) == 518);
static_assert(offsetof(SettingsRecord, PointCount) == 546);
static_assert(std::endian::native == std::endian::little,
              "the settings record is little-endian and written as a raw block");

}  // namespace quilmar
