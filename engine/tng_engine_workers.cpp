// The field kernel's helper threads.
#include "engine/tng_engine_workers.h"

namespace quilmar {

EngineWorkers::EngineWorkers(int32_t helpers)
    : ranges_(std::make_unique<Range[]>(static_cast<std::size_t>(std::max(helpers, 0)) + 1)) {
  threads_.reserve(static_cast<std::size_t>(std::max(helpers, 0)));
  for (int32_t slot = 1; slot <= helpers; ++slot) {
    threads_.emplace_back([this, slot] { HelperLoop(slot); });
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
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // A helper still leaving the last call reads the ranges: let it go first.
    idle_.wait(lock, [this] { return inside_ == 0; });
    participants_ = helpersWanted + 1;
    for (int32_t s = 0; s < participants_; ++s) {
      const auto begin = static_cast<int32_t>(static_cast<int64_t>(count) * s / participants_);
      ranges_[s].next.store(begin, std::memory_order_relaxed);
      ranges_[s].end = static_cast<int32_t>(static_cast<int64_t>(count) * (s + 1) / participants_);
    }
    work_ = &work;
    count_ = count;
    done_.store(0, std::memory_order_relaxed);
    ++generation_;
  }
  if (helpersWanted > 0) wake_.notify_all();
  ClaimItems(0);
  // What is left runs in the helpers, at most one item's time each.
  if (done_.load(std::memory_order_acquire) < count) {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return done_.load(std::memory_order_acquire) == count; });
  }
}

void EngineWorkers::ClaimItems(int32_t slot) {
  const int32_t participants = participants_;
  const int32_t count = count_;
  // A helper may arrive after the call has returned and its work is gone: only a
  // claimed item, which the call still waits for, touches the work.
  const std::function<void(int32_t, int32_t)>* const work = work_;
  // Own range first, then the others' in turn.
  for (int32_t i = 0; i < participants; ++i) {
    Range& range = ranges_[(slot + i) % participants];
    for (;;) {
      const int32_t item = range.next.fetch_add(1, std::memory_order_acq_rel);
      if (item >= range.end) break;
      (*work)(item, slot);
      if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == count && slot != 0) {
        // Under the mutex, so that the caller cannot miss it between its test and its wait.
        std::lock_guard<std::mutex> lock(mutex_);
        finished_.notify_one();
      }
    }
  }
}

void EngineWorkers::HelperLoop(int32_t slot) {
  uint32_t seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || (generation_ != seen && slot < participants_); });
      if (stopping_) return;
      seen = generation_;
      ++inside_;
    }
    ClaimItems(slot);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (--inside_ == 0) idle_.notify_one();
    }
  }
}

}  // namespace quilmar
