// Walking a path one name at a time through folder descriptors, reading each link.
#include "core/link_walk.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace quilmar {

void UniqueFd::Reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

namespace {

constexpr int kMostLinks = 40;  // the kernel's own limit

// Appends the names of `path` to the front of `names`, in order; "." and empty names drop.
void PushNamesToFront(std::string_view path, std::deque<std::string>& names) {
  std::deque<std::string> parts;
  std::size_t at = 0;
  while (at <= path.size()) {
    const std::size_t slash = std::min(path.find('/', at), path.size());
    const std::string_view part = path.substr(at, slash - at);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    at = slash + 1;
  }
  names.insert(names.begin(), parts.begin(), parts.end());
}

UniqueFd OpenFolderAt(int folder, const char* name, int extraFlags) {
  return UniqueFd(::openat(folder, name, O_PATH | O_DIRECTORY | O_CLOEXEC | extraFlags));
}

// The shared-folder rule: in a sticky folder that everyone may write, only a link of the
// folder's owner or of the user running the program is followed.
bool LinkMayBeFollowed(const struct stat& folder, const struct stat& link) {
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == folder.st_uid || link.st_uid == ::geteuid();
}

bool OnProc(int folder) {
  struct statfs fs {};
  return ::fstatfs(folder, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

// Whether a link the kernel resolves (in /proc) ends at a file or a folder; its text is
// then that file's path and can be walked, if the file still has that name.
bool NamesAFileOrFolder(int folder, const std::string& name, struct stat& target) {
  return ::fstatat(folder, name.c_str(), &target, 0) == 0 &&
         (S_ISREG(target.st_mode) || S_ISDIR(target.st_mode));
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

WalkedPath Failed(int error) {
  WalkedPath walked;
  walked.error = error;
  return walked;
}

}  // namespace

WalkedPath WalkToLastName(const std::string& path) {
  if (path.empty()) return Failed(ENOENT);
  UniqueFd folder = OpenFolderAt(AT_FDCWD, path.front() == '/' ? "/" : ".", 0);
  if (!folder) return Failed(errno);
  const bool endsInSlash = path.back() == '/';
  std::deque<std::string> names;
  PushNamesToFront(path, names);
  int links = 0;
  // The file a /proc link ends at: the walk of its text must arrive at that same file (a
  // deleted file or a memfd has a text that names no file, or another one).
  std::optional<struct stat> expected;

  while (!names.empty()) {
    const std::string name = std::move(names.front());
    names.pop_front();
    const bool last = names.empty();
    if (name == "..") {
      folder = OpenFolderAt(folder.get(), "..", 0);
      if (!folder) return Failed(errno);
      continue;
    }
    struct stat entry {};
    if (::fstatat(folder.get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT || !last || expected) return Failed(errno);
      if (endsInSlash) return Failed(EISDIR);
      return WalkedPath{std::move(folder), name, false, 0};
    }
    if (S_ISLNK(entry.st_mode)) {
      if (++links > kMostLinks) return Failed(ELOOP);
      struct stat holder {};
      if (::fstat(folder.get(), &holder) != 0) return Failed(errno);
      if (!LinkMayBeFollowed(holder, entry)) return Failed(EACCES);
      if (OnProc(folder.get())) {
        struct stat target {};
        if (!NamesAFileOrFolder(folder.get(), name, target)) {
          // A descriptor's link to a pipe, a socket or a device names no path to walk:
          // the kernel alone resolves it.
          if (last) return WalkedPath{std::move(folder), name, true, 0};
          return Failed(ENOTDIR);
        }
        if (last) expected = target;
      }
      std::string target(static_cast<std::size_t>(entry.st_size > 0 ? entry.st_size : 0) + 256,
                         '\0');
      const ssize_t length = ::readlinkat(folder.get(), name.c_str(), target.data(), target.size());
      if (length < 0) return Failed(errno);
      if (length == 0) return Failed(ENOENT);
      target.resize(static_cast<std::size_t>(length));
      if (target.front() == '/') {
        folder = OpenFolderAt(AT_FDCWD, "/", 0);
        if (!folder) return Failed(errno);
      }
      // A link to "folder/" makes the remaining path a folder too.
      if (last && target.back() == '/') return Failed(EISDIR);
      PushNamesToFront(target, names);
      if (names.empty()) return Failed(EISDIR);  // a link to "/" or "."
      continue;
    }
    if (S_ISDIR(entry.st_mode)) {
      if (last) return Failed(EISDIR);
      folder = OpenFolderAt(folder.get(), name.c_str(), O_NOFOLLOW);
      if (!folder) return Failed(errno);
      continue;
    }
    if (!last || endsInSlash) return Failed(ENOTDIR);
    if (expected && !SameFile(*expected, entry)) return Failed(ENOENT);
    return WalkedPath{std::move(folder), name, false, 0};
  }
  return Failed(EISDIR);  // "/", "." or "folder/.."
}

}  // namespace quilmar
