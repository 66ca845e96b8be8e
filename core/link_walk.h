// Finding the folder and the name a path ends at, following symbolic links under the rule
// the kernel applies to links in shared folders (fs.protected_symlinks).
//
// Every link on the way is read and followed by hand, so a caller that then works by name
// inside the folder (rename, link) replaces the file the path names and never the link,
// and a planted link cannot send it elsewhere: a link in a sticky world-writable folder
// (like /tmp) is followed only when the link's owner is the folder's owner or the user
// running the program. A descriptor's link in /proc to a pipe, socket or device is left to
// the kernel, which alone can open it.
#pragma once

#include <string>

namespace quilmar {

// An open descriptor, closed with its owner.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = other.Release();
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset();

 private:
  int fd_ = -1;
};

struct WalkedPath {
  UniqueFd folder;  // the folder that holds (or is to hold) the last name
  std::string name;  // the last name, not a link (or a link the kernel alone can follow)
  bool kernelLink = false;  // `name` is a /proc link to no file: open it by following it
  int error = 0;  // errno of the failure; then `folder` is closed
};

// The folder and name that `path` ends at once every link is followed. The name need not
// exist. Fails with EACCES for a link the rule refuses, ELOOP after 40 links, EISDIR for
// a path that ends at a folder, or the error of the folder that cannot be reached.
WalkedPath WalkToLastName(const std::string& path);

}  // namespace quilmar
