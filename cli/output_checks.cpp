// Checks of the batch tool's outputs made before the sweep.
#include "cli/output_checks.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <set>

#include "core/folder_walk.h"
#include "core/replacing_file.h"

namespace quilmar {

std::vector<int32_t> PlannedSections(const PlannedSweep& plan, const BatchOptions& options) {
  std::vector<int32_t> order;
  std::set<int32_t> seen;
  auto add = [&](int32_t n) {
    if (seen.insert(n).second) order.push_back(n);
  };
  add(plan.shownN);
  for (const int32_t n : options.saveN) add(n);
  if (options.allGrids) {
    for (int64_t n = plan.firstN; n <= plan.lastN; n += plan.step) add(static_cast<int32_t>(n));
  }
  return order;
}

std::optional<int32_t> SaveValueOutsideRange(const BatchOptions& options, int32_t firstN,
                                             int32_t lastN) {
  for (const int32_t n : options.saveN) {
    if (n < firstN || n > lastN) return n;
  }
  return std::nullopt;
}

int OutputRefusal(const std::string& path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) &&
      !S_ISDIR(existing.st_mode)) {
    return 0;
  }
  ReplacingFile probe;  // abandoned unwritten: a nameless file vanishes, a named one is removed
  return probe.Open(path) ? 0 : probe.Error();
}

bool IsSpecialFile(const std::string& path) {
  struct stat existing {};
  return ::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) &&
         !S_ISDIR(existing.st_mode);
}

int FolderRefusal(const std::string& folder) {
  // The nearest folder on the way that is there; the first name missing after it.
  std::filesystem::path existing = folder.empty() ? "." : folder;
  std::filesystem::path missing;
  for (;;) {
    int error = 0;
    if (OpenFolderWalking(existing.string(), false, error)) break;
    if (error != ENOENT) return error;
    missing = existing.filename();
    // A relative name of one part is made in the current folder.
    if (!existing.has_parent_path()) {
      existing = ".";
      break;
    }
    if (existing.parent_path() == existing) return ENOENT;
    existing = existing.parent_path();
  }
  // A name that is not there tells whether the folder takes new entries.
  return OutputRefusal((existing / (missing.empty() ? ".quilmar-probe" : missing)).string());
}

}  // namespace quilmar
