// Reaching (and making) a folder one name at a time through folder descriptors, so that
// a path of any length is taken the way the safe writer takes an output's path: the
// system's limit on a whole path (4096 bytes) never applies, only that on one name.
#pragma once

#include <string>

#include "core/link_walk.h"

namespace quilmar {

// The folder at `path`, opened for reading (so that it can be listed or locked), made
// first with any missing folders on the way when `make`; an invalid descriptor with
// `error` set (ENOENT, ENOTDIR, EACCES ...) when it cannot be had.
UniqueFd OpenFolderWalking(const std::string& path, bool make, int& error);

}  // namespace quilmar
