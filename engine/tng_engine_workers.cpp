// The field kernel's helper threads.
#include "engine/tng_engine_workers.h"

#include <pthread.h>

#include <exception>
#include <system_error>
#include <utility>

namespace quilmar {

namespace {

constexpr uint64_t kFieldMask = (uint64_t{1} << 24) - 1;

uint64_t PackRange(uint32_t generation, int32_t next, int32_t end) {
  return (static_cast<uint64_t>(generation & 0xFFFFu) << 48) |
         (static_cast<uint64_t>(next) << 24) | static_cast<uint64_t>(end);
}
uint32_t GenerationOf(uint64_t state) { return static_cast<uint32_t>(state >> 48); }
int32_t NextOf(uint64_t state) { return static_cast<int32_t>((state >> 24) & kFieldMask); }
int32_t EndOf(uint64_t state) { return static_cast<int32_t>(state & kFieldMask); }

}  // namespace

EngineWorkers::EngineWorkers(int32_t helpers)
    : ranges_(std::make_unique<Range[]>(static_cast<std::size_t>(std::max(helpers, 0)) + 1)) {
  threads_.reserve(static_cast<std::size_t>(std::max(helpers, 0)));
  for (int32_t slot = 1; slot <= helpers; ++slot) {
    try {
      threads_.emplace_back([this, slot] { HelperLoop(slot); });
    } catch (const std::system_error&) {
      break;  // the system gives no more threads: the ones started do the work
    }
  }
}

EngineWorkers::~EngineWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void EngineWorkers::Run(int32_t count, int32_t helpersWanted,
                        const std::function<void(int32_t, int32_t)>& work) {
  if (count <= 0) return;
  helpersWanted = std::clamp(helpersWanted, 0, helpers());
  // More items than a range can count (never in practice): the caller does them all.
  if (count > kMaxItems) helpersWanted = 0;
  const int32_t participants = helpersWanted + 1;
  uint32_t generation = 0;
  if (participants == 1) {
    for (int32_t item = 0; item < count; ++item) work(item, 0);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    generation = generation_ = (generation_ + 1) & 0xFFFFu;
    participants_ = participants;
    work_ = &work;
    count_ = count;
    done_.store(0, std::memory_order_relaxed);
    // Slots beyond this call's participants get an empty range of this generation.
    for (int32_t s = 0; s <= helpers(); ++s) {
      const auto begin = s < participants
                             ? static_cast<int32_t>(static_cast<int64_t>(count) * s / participants)
                             : 0;
      const auto end =
          s < participants ? static_cast<int32_t>(static_cast<int64_t>(count) * (s + 1) / participants)
                           : 0;
      ranges_[s].state.store(PackRange(generation, begin, end), std::memory_order_release);
    }
  }
  wake_.notify_all();
  // What is left runs in the helpers, at most one item's time each.
  if (ClaimItems(0, generation, participants, &work, count) < count) {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return done_.load(std::memory_order_acquire) == count; });
  }
  // Every item is over, so nothing refers to `work` any more: a failure may go on.
  std::exception_ptr failure;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    failure = std::exchange(failure_, nullptr);
  }
  if (failure) std::rethrow_exception(failure);
}

int32_t EngineWorkers::ClaimItems(int32_t slot, uint32_t generation, int32_t participants,
                                  const std::function<void(int32_t, int32_t)>* work,
                                  int32_t count) {
  int32_t claimed = 0;
  // Own range first, then the others' in turn. A claim holds only while the range still
  // belongs to this call; a helper that arrives after the call has returned finds the
  // ranges of a later call and claims nothing, so it never touches work that is gone.
  for (int32_t i = 0; i < participants; ++i) {
    Range& range = ranges_[(slot + i) % participants];
    uint64_t state = range.state.load(std::memory_order_acquire);
    for (;;) {
      if (GenerationOf(state) != generation || NextOf(state) >= EndOf(state)) break;
      if (!range.state.compare_exchange_weak(state, state + (uint64_t{1} << 24),
                                             std::memory_order_acq_rel,
                                             std::memory_order_acquire)) {
        continue;  // `state` now holds the current value
      }
      // An item that throws (out of memory) still counts as done, so that the call ends;
      // the caller throws the first failure once every item is over.
      try {
        (*work)(NextOf(state), slot);
      } catch (...) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!failure_) failure_ = std::current_exception();
      }
      ++claimed;
      state = range.state.load(std::memory_order_acquire);
    }
  }
  // Counted once per participant and call, not per item: the counter is shared by all.
  // A participant that claimed nothing may belong to a call that is over: it stays away.
  if (claimed == 0) return done_.load(std::memory_order_acquire);
  const int32_t done = done_.fetch_add(claimed, std::memory_order_acq_rel) + claimed;
  if (done == count && slot != 0) {
    // Under the mutex, so that the caller cannot miss it between its test and its wait.
    std::lock_guard<std::mutex> lock(mutex_);
    finished_.notify_one();
  }
  return done;
}

void EngineWorkers::HelperLoop(int32_t slot) {
  // Named, so that top -H and /proc/PID/task tell the engine's threads from others.
  pthread_setname_np(pthread_self(), kHelperThreadName);
  uint32_t seen = 0;
  for (;;) {
    uint32_t generation = 0;
    int32_t participants = 0;
    int32_t count = 0;
    const std::function<void(int32_t, int32_t)>* work = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || (generation_ != seen && slot < participants_); });
      if (stopping_) return;
      seen = generation = generation_;
      participants = participants_;
      count = count_;
      work = work_;
    }
    ClaimItems(slot, generation, participants, work, count);
  }
}

}  // namespace quilmar
