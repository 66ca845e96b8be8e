// Runs a check as a user without privileges, so that permission cases are tested also
// where the tests run as root (CI does), for whom every file is readable and writable.
//
// As root the check runs in a child process that has dropped to the user "nobody"; its
// verdict comes back through a pipe. Otherwise it runs in this process as it is.
#pragma once

#include <grp.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

#include "tests/hardening/child_check.h"

namespace quilmar::testing_support {

inline constexpr uid_t kNobody = 65534;

// The check returns an empty text when it holds, else what went wrong. Gives nothing
// when root could not drop its privileges (then the case cannot be tested here).
inline std::optional<std::string> RunUnprivileged(const std::function<std::string()>& check) {
  if (::geteuid() != 0) return check();
  return RunInChild(
      [] {
        return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 &&
               ::geteuid() != 0;
      },
      check, "the unprivileged check");
}

}  // namespace quilmar::testing_support
