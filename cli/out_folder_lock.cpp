// flock on the folder itself: released by the system however the run ends.
#include "cli/out_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>

namespace quilmar {

bool OutFolderLock::Take(const std::string& folder, std::string& error) {
  UniqueFd opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!opened) {
    error = "cannot open the folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  if (::flock(opened.get(), LOCK_EX | LOCK_NB) != 0) {
    error = errno == EWOULDBLOCK
                ? "another run is writing into the folder " + folder +
                      ": wait for it to end, or give another --out-dir"
                : "cannot lock the folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  folder_ = std::move(opened);
  return true;
}

}  // namespace quilmar
