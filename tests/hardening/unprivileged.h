// Runs a check as a user without privileges, so that permission cases are tested also
// where the tests run as root (CI does), for whom every file is readable and writable.
//
// As root the check runs in a child process that has dropped to the user "nobody"; its
// verdict comes back through a pipe. Otherwise it runs in this process as it is.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>

namespace quilmar::testing_support {

inline constexpr uid_t kNobody = 65534;

// The check returns an empty text when it holds, else what went wrong. Gives nothing
// when root could not drop its privileges (then the case cannot be tested here).
inline std::optional<std::string> RunUnprivileged(const std::function<std::string()>& check) {
  if (::geteuid() != 0) return check();
  int verdict[2];
  if (::pipe(verdict) != 0) return "cannot make a pipe";
  const pid_t child = ::fork();
  if (child < 0) return "cannot fork";
  if (child == 0) {
    ::close(verdict[0]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 ||
        ::geteuid() == 0) {
      ::_exit(3);
    }
    const std::string failure = check();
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
    return failure + " (the unprivileged check ended abnormally, status " +
           std::to_string(status) + ")";
  }
  return failure;
}

}  // namespace quilmar::testing_support
