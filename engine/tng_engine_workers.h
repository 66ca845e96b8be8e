// A small team of helper threads for the field kernel's independent work items (the
// levels of a section, the sine sums of an anomaly).
//
// The items are split into one contiguous range per thread, the same for every call of
// the same size, so each thread keeps meeting the same grid rows in its own cache; a
// thread that has finished its range takes items from the others'. The caller always
// works too, and a call returns as soon as every item is done: a helper that is slow to
// wake (the machine is busy) finds its range taken over and holds nothing up, neither
// this call nor the next one. Nobody spins: an idle helper, and a caller waiting for the
// last items, sleep on a condition until there is something for them, so the CPU time of
// a call is its work.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quilmar {

// The name each helper thread carries (at most 15 characters).
inline constexpr const char* kHelperThreadName = "quilmar-helper";

class EngineWorkers {
 public:
  // Starts `helpers` threads (0: the caller does everything), or as many as the system
  // gives.
  explicit EngineWorkers(int32_t helpers);
  ~EngineWorkers();
  EngineWorkers(const EngineWorkers&) = delete;
  EngineWorkers& operator=(const EngineWorkers&) = delete;

  int32_t helpers() const { return static_cast<int32_t>(threads_.size()); }

  // Calls work(item, slot) once for every item in [0, count) and returns when all are
  // done. Slot 0 is the caller, slots 1..helpersWanted the helpers; a slot is used by
  // one thread at a time, so it can index per-thread buffers. Only one Run at a time.
  // When an item throws, the others still run and Run then throws the first failure.
  void Run(int32_t count, int32_t helpersWanted,
           const std::function<void(int32_t item, int32_t slot)>& work);

 private:
  // One participant's items: the next one to claim and the end, tagged with the call they
  // belong to, in one word, so that a helper that arrives late for a call can never claim
  // an item of the next one. Generation 16 bits, next and end 24 bits each.
  struct alignas(64) Range {
    std::atomic<uint64_t> state{0};
  };
  static constexpr int32_t kMaxItems = (1 << 24) - 1;

  void HelperLoop(int32_t slot);
  // Claims and does items of the call until none is left to claim; returns the items
  // done so far by all participants.
  int32_t ClaimItems(int32_t slot, uint32_t generation, int32_t participants,
                     const std::function<void(int32_t, int32_t)>* work, int32_t count);

  std::mutex mutex_;
  std::condition_variable wake_;      // helpers: a new call, or the end
  std::condition_variable finished_;  // the caller: the last item is done
  // Guarded by mutex_: what a helper reads when it joins a call.
  bool stopping_ = false;
  uint32_t generation_ = 0;
  int32_t participants_ = 0;  // the caller and the helpers wanted
  int32_t count_ = 0;
  const std::function<void(int32_t, int32_t)>* work_ = nullptr;
  std::exception_ptr failure_;  // the first item that threw in this call

  std::unique_ptr<Range[]> ranges_;  // one per possible participant
  std::atomic<int32_t> done_{0};
  std::vector<std::thread> threads_;
};

}  // namespace quilmar
