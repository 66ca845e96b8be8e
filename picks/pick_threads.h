// The helper threads that the reading of the picks shares out its work to (the pass over
// a section's rows, the fits of every choice of kinds): one team for the process, since
// starting one costs about a millisecond.
#pragma once

#include <cstdint>
#include <functional>

namespace quilmar {

// The threads a section's kernel may use: computeThreads, or for 0 the CPUs the process may
// keep busy.
int32_t PickThreads(int32_t computeThreads);

// Calls work(item, slot) once for every item in [0, count) and returns when all are done;
// slot < threads indexes per-thread scratch. The work shared out on up to `threads`
// threads; all of it on the caller (slot 0) when threads is 1 or the team is busy for a
// caller on another thread.
void RunOnPickThreads(int32_t count, int32_t threads,
                      const std::function<void(int32_t item, int32_t slot)>& work);

}  // namespace quilmar
