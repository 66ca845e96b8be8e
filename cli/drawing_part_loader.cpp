// Finding and loading the drawing library with dlopen.
#include "cli/drawing_part.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace quilmar {

namespace {

// Finds the drawing library on disk and turns it into a ready DrawingPart. The real path of the
// running binary gives the folder, from which two places are tried in order. The first that loads,
// exports the entry and returns a part ends the search; a failure moves on.
std::filesystem::path ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : program.parent_path();
}

}  // namespace

DrawingPart* LoadDrawingPart(std::string& error) {
  const std::filesystem::path folder = ProgramFolder();
  const std::vector<std::filesystem::path> places = {
      folder / kDrawingPartFile, folder / ".." / "lib" / "quilmar-tng" / kDrawingPartFile};
  error.clear();
  for (const std::filesystem::path& place : places) {
    std::error_code ec;
    // A place without the file is skipped silently, so `error` stays empty unless a library was
    // found and failed, which the last message relies on.
    if (!std::filesystem::exists(place, ec)) continue;
    // Kept loaded until the process ends: Qt's objects live that long.
    void* library = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* reason = dlerror();
      error = reason ? reason : place.string() + " cannot be loaded";
      continue;
    }
    auto entry = reinterpret_cast<DrawingPartEntry>(dlsym(library, kDrawingPartEntry));
    if (!entry) {
      error = place.string() + " has no drawing part";
      continue;
    }
    if (DrawingPart* part = entry()) return part;
    error = place.string() + " could not start Qt";
  }
  if (error.empty()) {
    error = std::string(kDrawingPartFile) + " is neither beside the program nor in ../lib/quilmar-tng";
  }
  return nullptr;
}

}  // namespace quilmar
