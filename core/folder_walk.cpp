// Each name opened relative to the folder before it; links are followed by the kernel,
// which applies its own rule on links in shared folders.
#include "core/folder_walk.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string_view>

namespace quilmar {

UniqueFd OpenFolderWalking(const std::string& path, bool make, int& error) {
  error = 0;
  if (path.empty()) {
    error = ENOENT;
    return UniqueFd();
  }
  UniqueFd folder(::open(path.front() == '/' ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  std::size_t at = 0;
  while (folder && at <= path.size()) {
    const std::size_t slash = std::min(path.find('/', at), path.size());
    const std::string name(std::string_view(path).substr(at, slash - at));
    at = slash + 1;
    if (name.empty() || name == ".") continue;
    int next = ::openat(folder.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Another run may make the same folder meanwhile: EEXIST is success.
    if (next < 0 && errno == ENOENT && make &&
        (::mkdirat(folder.get(), name.c_str(), 0777) == 0 || errno == EEXIST)) {
      next = ::openat(folder.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    folder = UniqueFd(next);
  }
  if (!folder) error = errno != 0 ? errno : ENOENT;
  return folder;
}

}  // namespace quilmar
