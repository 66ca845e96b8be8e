// The field kernel's helper threads.
#include "engine/tng_engine_workers.h"

#include <chrono>

namespace quilmar {

namespace {

// How long an idle helper keeps watching for the next call before it sleeps.
constexpr auto kWatchTime = std::chrono::microseconds(200);

}  // namespace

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
    publishedGeneration_.fetch_add(1, std::memory_order_release);  // ends the watching
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void EngineWorkers::Run(int32_t count, int32_t helpersWanted,
                        const std::function<void(int32_t, int32_t)>& work) {
  if (count <= 0) return;
  helpersWanted = std::clamp(helpersWanted, 0, helpers());
  bool anyAsleep = false;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // A helper still leaving the last call reads the ranges: let it go first. Helpers
    // join a call only under the lock, so none can start while they are rewritten.
    while (inside_.load(std::memory_order_acquire) > 0) {
      lock.unlock();
      std::this_thread::yield();
      lock.lock();
    }
    participants_ = helpersWanted + 1;
    for (int32_t s = 0; s < participants_; ++s) {
      const auto begin = static_cast<int32_t>(static_cast<int64_t>(count) * s / participants_);
      ranges_[s].next.store(begin, std::memory_order_relaxed);
      ranges_[s].end = static_cast<int32_t>(static_cast<int64_t>(count) * (s + 1) / participants_);
    }
    work_ = &work;
    done_.store(0, std::memory_order_relaxed);
    ++generation_;
    publishedGeneration_.store(generation_, std::memory_order_release);
    anyAsleep = sleepers_ > 0;
  }
  if (helpersWanted > 0 && anyAsleep) wake_.notify_all();
  ClaimItems(0);
  // The items still running elsewhere take at most one item's time each.
  while (done_.load(std::memory_order_acquire) < count) std::this_thread::yield();
}

void EngineWorkers::ClaimItems(int32_t slot) {
  const int32_t participants = participants_;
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
      done_.fetch_add(1, std::memory_order_release);
    }
  }
}

void EngineWorkers::HelperLoop(int32_t slot) {
  uint32_t seen = 0;
  for (;;) {
    const auto watchEnd = std::chrono::steady_clock::now() + kWatchTime;
    while (publishedGeneration_.load(std::memory_order_acquire) == seen &&
           std::chrono::steady_clock::now() < watchEnd) {
      std::this_thread::yield();
    }
    {
      std::unique_lock<std::mutex> lock(mutex_);
      const auto ready = [&] { return stopping_ || (generation_ != seen && slot < participants_); };
      if (!ready()) {
        ++sleepers_;
        wake_.wait(lock, ready);
        --sleepers_;
      }
      if (stopping_) return;
      seen = generation_;
      inside_.fetch_add(1, std::memory_order_acq_rel);
    }
    ClaimItems(slot);
    inside_.fetch_sub(1, std::memory_order_acq_rel);
  }
}

}  // namespace quilmar
