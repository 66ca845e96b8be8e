// Runs a check on a small file system of its own (a tmpfs with chosen limits), mounted in
// a child process's private mount namespace, so that nothing of it outlives the check
// even when the check crashes. Needs the right to mount (root, outside a locked-down
// container); where that is missing the case cannot be tested here and gives nothing.
#pragma once

#include <sched.h>
#include <sys/mount.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "tests/hardening/child_check.h"

namespace quilmar::testing_support {

// `options` are tmpfs's own ("size=64k,nr_inodes=8"). The check returns "" when the
// behaviour holds, else what went wrong.
inline std::optional<std::string> RunOnPrivateTmpfs(
    const std::filesystem::path& mountPoint, const std::string& options,
    const std::function<std::string(const std::filesystem::path&)>& check) {
  return RunInChild(
      [&] {
        return ::unshare(CLONE_NEWNS) == 0 &&
               ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, options.c_str()) == 0;
      },
      [&] { return check(mountPoint); }, "the check on its own file system");
}

// Makes the file system at `mountPoint` read-only, as a disk mounted read-only is.
inline bool RemountReadOnly(const std::filesystem::path& mountPoint) {
  return ::mount("none", mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

}  // namespace quilmar::testing_support
