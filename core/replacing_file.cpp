// A nameless new file beside the target, named and renamed over it once complete.
#include "core/replacing_file.h"

#include <atomic>

#include <cerrno>
#include <cstdint>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>

#include "core/file_calls.h"
#include "core/replacing_file_testing.h"

namespace quilmar {

namespace {

std::atomic<bool> namedTemporariesOnly{false};

constexpr char kNamePrefix[] = ".qtng-";
constexpr int kNameAttempts = 100;

// The mode a newly created file gets from the process's umask.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A 64-bit FNV-1a hash: ties the temporary names to their target without its length.
uint64_t NameHash(const std::string& name) {
  uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : name) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string RandomTemporaryName(const std::string& targetName) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6] = {};
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    // Only the name's uniqueness depends on it; a clash is retried.
    static uint64_t counter = 0;
    uint64_t mix = NameHash(std::to_string(::getpid()) + "/" + std::to_string(++counter));
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(mix >>= 8);
  }
  std::string name = TemporaryNamePrefix(targetName);
  for (const unsigned char b : bytes) name += kLetters[b % (sizeof kLetters - 1)];
  return name;
}

// Removes the temporary names a killed save of this target left in the folder. A name
// still locked belongs to a save in progress and stays; so does what is not our own file.
void RemoveLeftovers(int folder, const std::string& targetName) {
  const std::string prefix = TemporaryNamePrefix(targetName);
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(listing), ::closedir);
  if (!dir) {
    ::close(listing);
    return;
  }
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name.size() != kTemporaryNameLength || name.compare(0, prefix.size(), prefix) != 0) {
      continue;
    }
    const UniqueFd file(::openat(folder, name.c_str(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    struct stat named {};
    if (!file || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
        opened.st_uid != ::geteuid() || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
      continue;
    }
    // The name may have moved on since it was opened: remove it only if it is this file.
    if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
      ::unlinkat(folder, name.c_str(), 0);
    }
  }
}

// The stream's bytes go out through file_calls::Write, not stdio's own write, so that
// every write of every output is the same checked (and testable) call.
ssize_t WriteThrough(void* cookie, const char* bytes, std::size_t size) {
  const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(cookie));
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = file_calls::Write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      break;  // a short count marks the stream failed
    }
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

int CloseThrough(void* cookie) { return ::close(static_cast<int>(reinterpret_cast<std::intptr_t>(cookie))); }

constexpr std::size_t kStreamBuffer = 64 * 1024;

// A write-only stream on `fd` that owns it; null (fd still open) when none can be made.
std::FILE* StreamOn(int fd) {
  const cookie_io_functions_t calls{nullptr, WriteThrough, nullptr, CloseThrough};
  std::FILE* stream = ::fopencookie(reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)), "w", calls);
  if (stream != nullptr) (void)std::setvbuf(stream, nullptr, _IOFBF, kStreamBuffer);
  return stream;
}

}  // namespace

void replacing_file_testing::UseNamedTemporaries(bool named) { namedTemporariesOnly = named; }

std::string TemporaryNamePrefix(const std::string& targetName) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string prefix = kNamePrefix;
  const uint64_t hash = NameHash(targetName);
  for (int shift = 60; shift >= 0; shift -= 4) prefix += kHex[(hash >> shift) & 0xF];
  return prefix + "-";
}

ReplacingFile::~ReplacingFile() { Abandon(); }

bool ReplacingFile::Fail(int error) {
  Abandon();
  error_ = error != 0 ? error : EIO;
  errno = error_;  // for callers that read errno after a failed call
  return false;
}

bool ReplacingFile::Open(const std::string& path) {
  Abandon();
  error_ = 0;
  WalkedPath walked = WalkToLastName(path);
  if (walked.error != 0) return Fail(walked.error);
  folder_ = std::move(walked.folder);
  name_ = std::move(walked.name);
  if (walked.kernelLink) return OpenInPlace(true);

  struct stat old {};
  const bool targetExists = ::fstatat(folder_.get(), name_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!targetExists && errno != ENOENT) return Fail(errno);
  if (targetExists && S_ISDIR(old.st_mode)) return Fail(EISDIR);
  if (targetExists && !S_ISREG(old.st_mode)) return OpenInPlace(false);
  // Renaming would let a read-only file be replaced: refuse it as opening it would.
  if (targetExists && ::faccessat(folder_.get(), name_.c_str(), W_OK, 0) != 0) return Fail(errno);
  RemoveLeftovers(folder_.get(), name_);
  return CreateBeside(targetExists, old);
}

bool ReplacingFile::OpenInPlace(bool throughKernelLink) {
  // No O_TRUNC: a device or pipe ignores it, and a plain file must not be cut before the
  // check below finds it is one. Not blocking: a pipe with no reader refuses at once
  // (ENXIO) instead of holding the program for ever.
  const int fd = ::openat(folder_.get(), name_.c_str(),
                          O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK |
                              (throughKernelLink ? 0 : O_NOFOLLOW));
  if (fd < 0) return Fail(errno);
  (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  struct stat opened {};
  // What the kernel reached through a link must not turn out to be a plain file after all.
  if (::fstat(fd, &opened) != 0 || S_ISREG(opened.st_mode) || S_ISDIR(opened.st_mode)) {
    const int error = S_ISDIR(opened.st_mode) ? EISDIR : EEXIST;
    ::close(fd);
    return Fail(error);
  }
  stream_ = StreamOn(fd);
  if (stream_ == nullptr) {
    const int error = errno;
    ::close(fd);
    return Fail(error);
  }
  fd_ = fd;
  inPlace_ = true;
  return true;
}

bool ReplacingFile::CreateBeside(bool targetExists, const struct stat& old) {
  int fd = -1;
  errno = EOPNOTSUPP;
  if (!namedTemporariesOnly) {
    fd = file_calls::OpenAt(folder_.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  }
  nameless_ = fd >= 0;
  if (fd < 0) {
    // Only a file system without nameless files gets a named one; any other refusal
    // (no inode, no space, read-only) would refuse that too.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return Fail(errno);
    for (int attempt = 0; fd < 0 && attempt < kNameAttempts; ++attempt) {
      const std::string name = RandomTemporaryName(name_);
      fd = file_calls::OpenAt(folder_.get(), name.c_str(),
                              O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd >= 0) temporary_ = name;
      if (fd < 0 && errno != EEXIST) return Fail(errno);
    }
    if (fd < 0) return Fail(EEXIST);
  }
  // Held until the file has its final name, so that a later save tells a live temporary
  // from one whose writer was killed.
  (void)::flock(fd, LOCK_EX);
  // The replacement keeps the old file's owner where allowed, and its permissions. Best
  // effort: a file system without permissions refuses the change, not the write.
  if (targetExists) {
    (void)::fchown(fd, old.st_uid, old.st_gid);
    (void)::fchmod(fd, old.st_mode & 07777);
  } else {
    (void)::fchmod(fd, NewFileMode());
  }
  stream_ = StreamOn(fd);
  if (stream_ == nullptr) {
    const int error = errno;
    ::close(fd);
    return Fail(error);
  }
  fd_ = fd;
  return true;
}

bool ReplacingFile::LinkUnderTemporaryName(int fd) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = RandomTemporaryName(name_);
    int linked =
        file_calls::LinkAt(AT_FDCWD, self.c_str(), folder_.get(), name.c_str(), AT_SYMLINK_FOLLOW);
    // Without /proc, a privileged process can still name the file by its descriptor.
    if (linked != 0 && errno == ENOENT) {
      linked = file_calls::LinkAt(fd, "", folder_.get(), name.c_str(), AT_EMPTY_PATH);
    }
    if (linked == 0) {
      temporary_ = name;
      nameless_ = false;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

bool ReplacingFile::Commit() {
  if (stream_ == nullptr) return Fail(error_ != 0 ? error_ : EBADF);
  errno = 0;
  if (std::fflush(stream_) != 0 || std::ferror(stream_)) return Fail(errno);
  if (inPlace_) {
    const int closed = std::fclose(stream_);
    stream_ = nullptr;
    fd_ = -1;
    return closed == 0 || Fail(errno);
  }
  if (file_calls::Sync(fd_) != 0) return Fail(errno);
  if (nameless_ && !LinkUnderTemporaryName(fd_)) return Fail(errno);
  if (file_calls::RenameAt(folder_.get(), temporary_.c_str(), folder_.get(), name_.c_str()) != 0) {
    return Fail(errno);
  }
  temporary_.clear();
  // The rename itself survives a power cut only once the folder is synced.
  if (const UniqueFd listing(::openat(folder_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      listing) {
    (void)::fsync(listing.get());
  }
  std::fclose(stream_);  // synced already; closing releases the lock
  stream_ = nullptr;
  fd_ = -1;
  folder_.Reset();
  return true;
}

void ReplacingFile::Abandon() {
  if (!temporary_.empty()) {
    ::unlinkat(folder_.get(), temporary_.c_str(), 0);
    temporary_.clear();
  }
  if (stream_ != nullptr) {
    std::fclose(stream_);  // a nameless file vanishes with its last descriptor
    stream_ = nullptr;
  }
  fd_ = -1;
  folder_.Reset();
  nameless_ = false;
  inPlace_ = false;
}

}  // namespace quilmar
