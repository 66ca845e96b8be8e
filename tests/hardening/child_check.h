// Runs a check in a child process set up apart from the tests (a mount namespace of its
// own, a user without privileges ...), so that nothing of that set-up outlives the check
// even when the check crashes. The check's verdict comes back through a pipe.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>

namespace quilmar::testing_support {

// In the child, `enter` makes the set-up and says whether it could; then `check` returns
// "" when the behaviour holds, else what went wrong. Gives nothing when the set-up could
// not be made (the case cannot be tested here); `what` names the check in the text of a
// child that ended abnormally.
inline std::optional<std::string> RunInChild(const std::function<bool()>& enter,
                                             const std::function<std::string()>& check,
                                             const std::string& what) {
  constexpr int kNotEntered = 3;
  int verdict[2];
  if (::pipe(verdict) != 0) return "cannot make a pipe";
  const pid_t child = ::fork();
  if (child < 0) return "cannot fork";
  if (child == 0) {
    ::close(verdict[0]);
    if (!enter()) ::_exit(kNotEntered);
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
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNotEntered) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return failure + " (" + what + " ended abnormally, status " + std::to_string(status) + ")";
  }
  return failure;
}

}  // namespace quilmar::testing_support
