// Writing and reading Surfer 6 binary grid files as raw little-endian blocks.
#include "gridfile/surfer_grid.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "core/messages.h"
#include "core/replacing_file.h"

namespace quilmar {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

constexpr char kGridId[4] = {'D', 'S', 'B', 'B'};

std::string Reason(int error) { return error != 0 ? std::strerror(error) : "unknown error"; }

}  // namespace

GridWriteOutcome WriteSurferGrid(const std::string& path, const SurferGridHeader& header,
                                 const GridRowSource& rows) {
  // The grid goes to a temporary file that replaces the old one only when complete, so
  // a failed save never destroys a grid saved before under the same name.
  ReplacingFile file;
  errno = 0;
  if (!file.Open(path)) {
    return {GridWriteKind::OpenFailed, {}, SystemReason::FromErrno(errno, msg::kCannotBeWritten)};
  }

  // Every write is checked, the closing one too: stdio buffers, so a full disk may show
  // only when the last bytes go out, and a file cut short is not a saved grid.
  bool stored = std::fwrite(&header, sizeof header, 1, file.Stream()) == 1;
  if (stored && header.nx > 0 && header.ny > 0) {
    const std::size_t nx = static_cast<std::size_t>(header.nx);
    std::unique_ptr<float[]> row(new (std::nothrow) float[nx]);
    stored = row != nullptr;
    if (!stored) errno = ENOMEM;
    for (int32_t r = 0; stored && r < header.ny; ++r) {
      rows(r, row.get());
      stored = std::fwrite(row.get(), sizeof(float), nx, file.Stream()) == nx;
    }
  }
  if (stored && file.Commit()) return {GridWriteKind::Written, {}, {}};
  return {GridWriteKind::RowWriteFailed, {}, SystemReason::FromErrno(errno, msg::kCannotBeWritten)};
}

bool ReadSurferGrid(const std::string& path, SurferGrid& grid, std::string& error) {
  const std::string what = "Grid file " + path;
  errno = 0;
  FileHandle file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error = "Cannot open grid file " + path + ": " + Reason(errno);
    return false;
  }
  SurferGridHeader header{};
  errno = 0;
  const std::size_t got = std::fread(&header, 1, sizeof header, file.get());
  if (std::ferror(file.get())) {
    error = "Cannot read grid file " + path + ": " + Reason(errno);
    return false;
  }
  if (got < sizeof kGridId || std::memcmp(header.id, kGridId, sizeof kGridId) != 0) {
    error = what + " does not begin with \"DSBB\"";
    return false;
  }
  if (got < sizeof header) {
    error = what + " is shorter than its 56-byte header (" + std::to_string(got) + " bytes)";
    return false;
  }
  if (header.nx < 1 || header.ny < 1) {
    error = what + " has nx = " + std::to_string(header.nx) + " and ny = " +
            std::to_string(header.ny) + "; both must be at least 1";
    return false;
  }
  const std::size_t count = static_cast<std::size_t>(header.nx) * static_cast<std::size_t>(header.ny);
  const long long expectedSize = static_cast<long long>(sizeof header + sizeof(float) * count);
  long long actualSize = -1;
  if (std::fseek(file.get(), 0, SEEK_END) == 0) actualSize = std::ftell(file.get());
  if (actualSize != expectedSize) {
    error = what + " is " + std::to_string(actualSize) + " bytes long; a grid of " +
            std::to_string(header.nx) + " x " + std::to_string(header.ny) + " needs " +
            std::to_string(expectedSize);
    return false;
  }
  std::vector<float> values;
  try {
    values.resize(count);
  } catch (const std::bad_alloc&) {
    error = what + " is too large to be read into memory";
    return false;
  }
  errno = 0;
  if (std::fseek(file.get(), static_cast<long>(sizeof header), SEEK_SET) != 0 ||
      std::fread(values.data(), sizeof(float), count, file.get()) != count) {
    error = "Cannot read grid file " + path + ": " + Reason(errno);
    return false;
  }
  grid.header = header;
  grid.values = std::move(values);
  return true;
}

}  // namespace quilmar
