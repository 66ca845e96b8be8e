// A temporary file beside the target, renamed over it once complete.
#include "core/replacing_file.h"

#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quilmar {

namespace {

// The mode a newly created file gets from the process's umask.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

ReplacingFile::~ReplacingFile() { Abandon(); }

bool ReplacingFile::Open(const std::string& path) {
  Abandon();
  target_ = path;
  struct stat link {};
  const bool exists = ::lstat(path.c_str(), &link) == 0;
  if (exists && S_ISLNK(link.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) target_ = resolved;
  }

  struct stat old {};
  const bool targetExists = ::stat(target_.c_str(), &old) == 0;
  if (targetExists && !S_ISREG(old.st_mode)) {
    if (S_ISDIR(old.st_mode)) return false;
    stream_ = std::fopen(target_.c_str(), "wb");
    return stream_ != nullptr;
  }
  // Renaming would let a read-only file be replaced: refuse it as opening it would.
  if (targetExists && ::access(target_.c_str(), W_OK) != 0) return false;

  std::string pattern = target_ + ".tmp-XXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    // A writable file in a folder that takes no new file is still written, in place.
    if (!targetExists) return false;
    stream_ = std::fopen(target_.c_str(), "wb");
    return stream_ != nullptr;
  }
  temporary_ = pattern;
  // The replacement keeps the old file's permissions and, where allowed, its owner.
  // Best effort: a file system without permissions refuses the change, not the write.
  if (targetExists) {
    (void)::fchmod(fd, old.st_mode & 07777);
    (void)::fchown(fd, old.st_uid, old.st_gid);
  } else {
    (void)::fchmod(fd, NewFileMode());
  }
  stream_ = ::fdopen(fd, "wb");
  if (stream_ == nullptr) {
    ::close(fd);
    Abandon();
    return false;
  }
  return true;
}

bool ReplacingFile::Commit() {
  if (stream_ == nullptr) return false;
  bool ok = std::fflush(stream_) == 0;
  if (!temporary_.empty()) ok = ok && ::fsync(::fileno(stream_)) == 0;
  ok = (std::fclose(stream_) == 0) && ok;
  stream_ = nullptr;
  if (temporary_.empty()) return ok;
  ok = ok && ::rename(temporary_.c_str(), target_.c_str()) == 0;
  if (ok) {
    temporary_.clear();
  } else {
    Abandon();
  }
  return ok;
}

void ReplacingFile::Abandon() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

}  // namespace quilmar
