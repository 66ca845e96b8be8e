// What the batch tool checks before its sweep, so that a run that cannot save its outputs
// fails at once instead of after minutes of work: the --save values lie in the range the
// sweep will visit, and every output's folder exists and takes a new file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/batch_options.h"
#include "session/field_sweep.h"

namespace quilmar {

// The N* whose grids the run will save, as SectionsToSave will list them after the sweep:
// the N* on show, then --save in order, then with --all-grids every swept N*; each once.
std::vector<int32_t> PlannedSections(const PlannedSweep& plan, const BatchOptions& options);

// The first --save value outside firstN..lastN, if any.
std::optional<int32_t> SaveValueOutsideRange(const BatchOptions& options, int32_t firstN,
                                             int32_t lastN);

// 0 when a new file could replace `path` now, found the way the save will find it (links,
// permissions, free inodes), else the errno that refuses it. Leaves nothing behind. A
// device or pipe is not opened: opening a pipe would end its reader's input.
int OutputRefusal(const std::string& path);

// Whether `path` (links followed) is a pipe, socket or device: never an output of the
// batch tool, as writing one blocks (a pipe without reader) or loses the bytes.
bool IsSpecialFile(const std::string& path);

// 0 when `folder` exists and takes a new file, or can be made where its nearest existing
// ancestor takes a new entry; else the errno that refuses it.
int FolderRefusal(const std::string& folder);

}  // namespace quilmar
