// The advisory lock a run holds on its --out-dir while it writes there, so that two runs
// never mix their files in one folder (each profile's outputs are named after the
// profile alone, and two surveys of like-named profiles would replace each other's).
#pragma once

#include <string>

#include "core/link_walk.h"

namespace quilmar {

class OutFolderLock {
 public:
  // Makes `folder` where it is missing and takes its lock; false with `error` set when
  // another run holds it or the folder cannot be made or opened.
  bool Take(const std::string& folder, std::string& error);

 private:
  UniqueFd folder_;  // closing it releases the lock
};

}  // namespace quilmar
