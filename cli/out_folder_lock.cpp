// flock on the folder itself: released by the system however the run ends.
#include "cli/out_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>

#include "core/folder_walk.h"

namespace quilmar {

// Opens the folder, making it where missing, then asks for the exclusive lock without waiting. The
// descriptor moves into folder_ only on success; on a refusal it closes as the method returns.
bool OutFolderLock::Take(const std::string& folder, std::string& error) {
  int reason = 0;
  UniqueFd opened = OpenFolderWalking(folder, true, reason);
  if (!opened) {
    error = "cannot create the folder " + folder + ": " + std::strerror(reason);
    return false;
  }
  if (::flock(opened.get(), LOCK_EX | LOCK_NB) != 0) {
    // EWOULDBLOCK is the one errno that means the lock is held elsewhere.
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
