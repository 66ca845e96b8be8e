// Runs a check on a small file system of its own (a tmpfs with chosen limits), mounted in
// a child process's private mount namespace, so that nothing of it outlives the check
// even when the check crashes. Needs the right to mount (root, outside a locked-down
// container); where that is missing the case cannot be tested here and gives nothing.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quilmar::testing_support {

// `options` are tmpfs's own ("size=64k,nr_inodes=8"). The check returns "" when the
// behaviour holds, else what went wrong.
inline std::optional<std::string> RunOnPrivateTmpfs(
    const std::filesystem::path& mountPoint, const std::string& options,
    const std::function<std::string(const std::filesystem::path&)>& check) {
  int verdict[2];
  if (::pipe(verdict) != 0) return "cannot make a pipe";
  const pid_t child = ::fork();
  if (child < 0) return "cannot fork";
  if (child == 0) {
    ::close(verdict[0]);
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      ::_exit(3);
    }
    const std::string failure = check(mountPoint);
    std::size_t done = 0;
    while (done < failure.size()) {
      const ssize_t n = ::write(verdict[1], failure.data() + done, failure.size() - done);
      if (n <= 0) ::_exit(4);
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);  // no exit handlers: the parent's test state is not the child's to end
  }
  ::close(verdict[1]);
  std::string failure;
  char chunk[512];
  for (;;) {
    const ssize_t n = ::read(verdict[0], chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    failure.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(verdict[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 3) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return failure + " (the check on its own file system ended abnormally, status " +
           std::to_string(status) + ")";
  }
  return failure;
}

// Makes the file system at `mountPoint` read-only, as a disk mounted read-only is.
inline bool RemountReadOnly(const std::filesystem::path& mountPoint) {
  return ::mount("none", mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

}  // namespace quilmar::testing_support
