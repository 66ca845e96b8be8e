// The one team of helper threads of the process, shared by the field kernel, the picks
// and the batch tool's survey: starting a team costs about a millisecond, and teams of
// their own would together run more threads than the process has CPUs.
#pragma once

#include <cstdint>
#include <functional>

namespace quilmar {

// The threads to use when `asked` of them are asked for: all of them, or for 0 or fewer
// as many as the process may keep busy (ProcessCpus).
int32_t ThreadsOrEveryCore(int32_t asked);

// Calls work(item, slot) once for every item in [0, count) and returns when all are done;
// slot < threads indexes per-thread scratch. The work is shared out on up to `threads`
// threads (the caller and helpers of the team, which grows to the largest number asked
// for); all of it runs on the caller (slot 0) when threads is 1 or the team is busy with
// another call, from another thread or from within one of its own items.
void RunOnThreadTeam(int32_t count, int32_t threads,
                     const std::function<void(int32_t item, int32_t slot)>& work);

// The helpers the team has started so far.
int32_t ThreadTeamHelpers();

}  // namespace quilmar
