// The process's team of helper threads, started on first use and grown when more threads
// are asked for.
#include "engine/thread_team.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "engine/tng_engine_workers.h"
#include "engine/usable_cpus.h"

namespace quilmar {

namespace {

// Taken by the call using the team; a flag rather than a lock, so that a call made from
// within one of the team's own items finds it taken and runs on its own thread.
std::atomic<bool> teamTaken{false};
std::unique_ptr<EngineWorkers> team;  // touched only by the holder of teamTaken
std::atomic<int32_t> helpersStarted{0};

class TeamHold {
 public:
  TeamHold() : held_(!teamTaken.exchange(true, std::memory_order_acquire)) {}
  ~TeamHold() {
    if (held_) teamTaken.store(false, std::memory_order_release);
  }
  TeamHold(const TeamHold&) = delete;
  TeamHold& operator=(const TeamHold&) = delete;
  bool held() const { return held_; }

 private:
  bool held_;
};

}  // namespace

int32_t ThreadsOrEveryCore(int32_t asked) { return std::max(1, asked > 0 ? asked : ProcessCpus()); }

void RunOnThreadTeam(int32_t count, int32_t threads,
                     const std::function<void(int32_t item, int32_t slot)>& work) {
  threads = std::clamp(threads, 1, std::max(count, 1));
  if (threads > 1) {
    const TeamHold hold;
    if (hold.held()) {
      if (!team || team->helpers() < threads - 1) {
        team.reset();  // joins the smaller team first
        team = std::make_unique<EngineWorkers>(threads - 1);
        helpersStarted.store(threads - 1, std::memory_order_relaxed);
      }
      team->Run(count, threads - 1, work);
      return;
    }
  }
  for (int32_t item = 0; item < count; ++item) work(item, 0);
}

int32_t ThreadTeamHelpers() { return helpersStarted.load(std::memory_order_relaxed); }

}  // namespace quilmar
