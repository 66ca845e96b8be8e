// The 56-byte header of a Surfer 6 binary grid, laid out exactly as the file's first bytes.
//
// The file is little-endian, so the header is written and read as one block only on a
// little-endian machine; the static_asserts below make any other build fail loudly.
#pragma once

#include <bit>
#include <cstdint>

namespace quilmar {

#pragma pack(push, 1)
struct SurferGridHeader {
  char id[4];  // "DSBB", no terminator
  int16_t nx;  // columns: profile points
  int16_t ny;  // rows: depth levels
  double xlo;  // x of the first column, metres
  double xhi;  // x of the last column, metres
  double ylo;  // y of the first row: z of the deepest level, metres
  double yhi;  // y of the last row: z of the first level (-h1), metres
  double zlo;  // smallest non-blank value
  double zhi;  // largest non-blank value
};
#pragma pack(pop)

static_assert(sizeof(SurferGridHeader) == 56, "a Surfer 6 header is exactly 56 bytes");
static_assert(std::endian::native == std::endian::little,
              "grid files are little-endian and written as raw blocks");

}  // namespace quilmar
