// Finding and loading the tool's parts (drawing, netCDF) with dlopen.
#include "cli/drawing_part.h"
#include "cli/geo_part.h"
#include "cli/sections_file.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace quilmar {

namespace {

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : program.parent_path();
}

// The entry `entry` of the part `file`, from beside the program or ../lib/quilmar-tng.
void* LoadPartEntry(const char* file, const char* entry, std::string& error) {
  const std::filesystem::path folder = ProgramFolder();
  const std::vector<std::filesystem::path> places = {
      folder / file, folder / ".." / "lib" / "quilmar-tng" / file};
  error.clear();
  for (const std::filesystem::path& place : places) {
    std::error_code ec;
    if (!std::filesystem::exists(place, ec)) continue;
    // Kept loaded until the process ends: what it makes lives that long.
    void* library = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* reason = dlerror();
      error = reason ? reason : place.string() + " cannot be loaded";
      continue;
    }
    if (void* found = dlsym(library, entry)) return found;
    error = place.string() + " has no entry " + entry;
  }
  if (error.empty()) {
    error = std::string(file) + " is neither beside the program nor in ../lib/quilmar-tng";
  }
  return nullptr;
}

}  // namespace

DrawingPart* LoadDrawingPart(std::string& error) {
#ifdef QUILMAR_WITHOUT_DRAWING
  // No part of an earlier build found beside the tool may stand in for one never built.
  error = kDrawingNotBuilt;
  return nullptr;
#endif
  auto entry = reinterpret_cast<DrawingPartEntry>(LoadPartEntry(kDrawingPartFile, kDrawingPartEntry, error));
  if (!entry) return nullptr;
  if (DrawingPart* part = entry()) return part;
  error = std::string(kDrawingPartFile) + " could not start Qt";
  return nullptr;
}

SectionsFileMaker LoadNetcdfPart(std::string& error) {
  auto entry = reinterpret_cast<SectionsFileEntry>(LoadPartEntry(kNetcdfPartFile, kNetcdfPartEntry, error));
  if (!entry) return {};
  return [entry] { return std::unique_ptr<SectionsFile>(entry()); };
}

const GeoPart* LoadGeoPart(std::string& error) {
  auto entry = reinterpret_cast<GeoPartEntry>(LoadPartEntry(kGeoPartFile, kGeoPartEntry, error));
  return entry ? entry() : nullptr;
}

}  // namespace quilmar
