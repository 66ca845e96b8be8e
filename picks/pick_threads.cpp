// One team of helper threads for the picks, grown when more threads are asked for.
#include "picks/pick_threads.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "engine/tng_engine_workers.h"

namespace quilmar {

namespace {

std::mutex teamMutex;
std::unique_ptr<EngineWorkers> team;  // guarded by teamMutex

}  // namespace

int32_t PickThreads(int32_t computeThreads) { return ThreadsOrEveryCore(computeThreads); }

void RunOnPickThreads(int32_t count, int32_t threads,
                      const std::function<void(int32_t item, int32_t slot)>& work) {
  threads = std::clamp(threads, 1, std::max(count, 1));
  std::unique_lock<std::mutex> lock(teamMutex, std::defer_lock);
  if (threads == 1 || !lock.try_lock()) {
    for (int32_t item = 0; item < count; ++item) work(item, 0);
    return;
  }
  if (!team || team->helpers() < threads - 1) {
    team.reset();  // joins the smaller team first
    team = std::make_unique<EngineWorkers>(threads - 1);
  }
  team->Run(count, threads - 1, work);
}

}  // namespace quilmar
