// Fuzz target: a grid file of any length and content.
//
// The reader either refuses it with a reason or gives a header whose counts match the
// values; a grid it accepts, written again, must give back the very same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "gridfile/surfer_grid.h"
#include "tests/fuzz/fuzz_file.h"

namespace {

using quilmar::fuzzing::FuzzFile;
using quilmar::fuzzing::FuzzFolder;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static FuzzFile input("quilmar-grid-in");
  static FuzzFolder folder("quilmar-grid-out");
  static const std::string output = folder.File("grid.grd");
  input.Hold(data, size);

  quilmar::SurferGrid grid;
  std::string error;
  if (!quilmar::ReadSurferGrid(input.path(), grid, error)) {
    QUILMAR_FUZZ_CHECK(!error.empty());
    QUILMAR_FUZZ_CHECK(grid.values.empty());
    return 0;
  }
  const quilmar::SurferGridHeader& h = grid.header;
  QUILMAR_FUZZ_CHECK(std::memcmp(h.id, "DSBB", 4) == 0);
  QUILMAR_FUZZ_CHECK(h.nx >= 1 && h.ny >= 1);
  const std::size_t count = static_cast<std::size_t>(h.nx) * static_cast<std::size_t>(h.ny);
  QUILMAR_FUZZ_CHECK(grid.values.size() == count);
  QUILMAR_FUZZ_CHECK(size == sizeof h + 4 * count);

  const auto row = [&grid, nx = h.nx](int32_t r, float* values) {
    std::memcpy(values, grid.values.data() + static_cast<std::size_t>(r) * nx,
                sizeof(float) * static_cast<std::size_t>(nx));
  };
  QUILMAR_FUZZ_CHECK(quilmar::WriteSurferGrid(output, h, row).kind ==
                     quilmar::GridWriteKind::Written);
  const std::string written = quilmar::fuzzing::BytesOfFile(output);
  QUILMAR_FUZZ_CHECK(written.size() == size && std::memcmp(written.data(), data, size) == 0);
  return 0;
}
