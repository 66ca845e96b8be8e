// A file is known by its inode while it exists, by its resolved path until then.
#include "cli/run_files.h"

#include <sys/stat.h>

#include <filesystem>

namespace quilmar {

bool RunFiles::KeyOf(const std::string& path, FileKey& key, std::string& resolved) const {
  std::error_code ec;
  std::filesystem::path whole = std::filesystem::weakly_canonical(path, ec);
  // A path the system cannot resolve whole (too long, say) is compared as written.
  if (ec) whole = std::filesystem::absolute(path, ec).lexically_normal();
  resolved = whole.string();
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  key = {info.st_dev, info.st_ino};
  return true;
}

std::optional<std::string> RunFiles::Meets(const std::string& path, const std::string& what,
                                           int owner, const Entry& other) const {
  if (other.input) return what + " would overwrite " + other.what;
  if (other.owner == owner && other.what == what) return std::nullopt;
  return what + " and " + other.what + " are the same file (" + path + ")";
}

void RunFiles::AddInput(const std::string& path, const std::string& what) {
  FileKey key;
  std::string resolved;
  const bool exists = KeyOf(path, key, resolved);
  const std::lock_guard<std::mutex> held(lock_);
  if (exists) existing_.try_emplace(key, Entry{what, true, -1});
  byPath_.try_emplace(resolved, Entry{what, true, -1});
}

// An output is known by both its keys, so that it is found again once the run has made it.
std::optional<std::string> RunFiles::ClaimOutput(const std::string& path, const std::string& what,
                                                 int owner) {
  FileKey key;
  std::string resolved;
  const bool exists = KeyOf(path, key, resolved);
  const std::lock_guard<std::mutex> held(lock_);
  if (exists) {
    if (const auto at = existing_.find(key); at != existing_.end()) {
      if (auto met = Meets(path, what, owner, at->second)) return met;
    }
  }
  if (const auto at = byPath_.find(resolved); at != byPath_.end()) {
    if (auto met = Meets(path, what, owner, at->second)) return met;
  }
  const Entry entry{what, false, owner};
  if (exists) existing_.try_emplace(key, entry);
  byPath_.try_emplace(resolved, entry);
  return std::nullopt;
}

}  // namespace quilmar
