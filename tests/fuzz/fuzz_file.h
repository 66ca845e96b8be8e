// A file that holds one fuzz input, for readers that take a path.
//
// Lives in memory (memfd) and is reached through /proc/self/fd, so millions of inputs
// never touch the disk; where memfd is missing, a file in the temporary folder serves.
// Any failure to set the file up aborts: a fuzz run must not pass by reading nothing.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace quilmar::fuzzing {

class FuzzFile {
 public:
  explicit FuzzFile(const char* name) {
    fd_ = ::memfd_create(name, MFD_CLOEXEC);
    if (fd_ >= 0) {
      path_ = "/proc/self/fd/" + std::to_string(fd_);
      return;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" +
                          name + "-XXXXXX";
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) Fail("cannot create the input file");
    path_ = pattern;
    unlinkAtEnd_ = true;
  }
  ~FuzzFile() {
    ::close(fd_);
    if (unlinkAtEnd_) ::unlink(path_.c_str());
  }
  FuzzFile(const FuzzFile&) = delete;
  FuzzFile& operator=(const FuzzFile&) = delete;

  const std::string& path() const { return path_; }

  // The file then holds exactly these bytes.
  void Hold(const uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
      if (n <= 0) Fail("cannot write the input file");
      done += static_cast<std::size_t>(n);
    }
    // Cut only what a longer input before left: one system call fewer per input.
    if (size < held_ && ::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
      Fail("cannot cut the input file");
    }
    held_ = size;
  }

  // The bytes the file holds now (after a writer under test has replaced them).
  std::string Bytes() const {
    std::string bytes;
    char chunk[4096];
    off_t at = 0;
    for (;;) {
      const ssize_t n = ::pread(fd_, chunk, sizeof chunk, at);
      if (n < 0) Fail("cannot read the input file back");
      if (n == 0) return bytes;
      bytes.append(chunk, static_cast<std::size_t>(n));
      at += n;
    }
  }

 private:
  [[noreturn]] static void Fail(const char* what) {
    std::fprintf(stderr, "fuzz file: %s\n", what);
    std::abort();
  }
  int fd_ = -1;
  std::string path_;
  std::size_t held_ = 0;
  bool unlinkAtEnd_ = false;
};

// A folder of its own for files a writer under test replaces by name, which a memfd
// cannot be. In memory (/dev/shm) where there is one, as every save syncs its file.
class FuzzFolder {
 public:
  explicit FuzzFolder(const char* name) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                             : tmp != nullptr && *tmp != '\0' ? tmp
                                                               : "/tmp";
    std::string pattern = base + "/" + name + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) Fail("cannot create the output folder");
    path_ = pattern;
  }
  ~FuzzFolder() {
    // Only the files the targets name are left there; what else a save made is a fault
    // the targets check.
    for (const std::string& file : files_) ::unlink(file.c_str());
    ::rmdir(path_.c_str());
  }
  FuzzFolder(const FuzzFolder&) = delete;
  FuzzFolder& operator=(const FuzzFolder&) = delete;

  const std::string& path() const { return path_; }
  // The path of a file in the folder, removed with it.
  std::string File(const std::string& name) {
    files_.push_back(path_ + "/" + name);
    return files_.back();
  }

 private:
  [[noreturn]] static void Fail(const char* what) {
    std::fprintf(stderr, "fuzz folder: %s\n", what);
    std::abort();
  }
  std::string path_;
  std::vector<std::string> files_;
};

// The bytes of a file, whole.
inline std::string BytesOfFile(const std::string& path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

// A broken invariant: abort, so that libFuzzer keeps the input and the replay test fails.
#define QUILMAR_FUZZ_CHECK(condition)                                                   \
  do {                                                                                  \
    if (!(condition)) {                                                                 \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                     \
    }                                                                                   \
  } while (0)

}  // namespace quilmar::fuzzing
