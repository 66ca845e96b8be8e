// The picks' share of the process's one thread team.
#include "picks/pick_threads.h"

#include "engine/thread_team.h"

namespace quilmar {

int32_t PickThreads(int32_t computeThreads) { return ThreadsOrEveryCore(computeThreads); }

void RunOnPickThreads(int32_t count, int32_t threads,
                      const std::function<void(int32_t item, int32_t slot)>& work) {
  RunOnThreadTeam(count, threads, work);
}

}  // namespace quilmar
