// The helper team: every item of a call done exactly once, by slots that are never
// shared between two threads at a time, over many back-to-back calls of changing size
// (where a helper arriving late for one call could wrongly take items of the next).
#include "engine/tng_engine_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <thread>
#include <vector>

namespace quilmar {
namespace {

TEST(EngineWorkers, EveryItemOnceAndNoSlotSharedOverManyCalls) {
  constexpr int32_t kHelpers = 6;
  EngineWorkers workers(kHelpers);
  std::vector<std::atomic<int32_t>> timesDone(64);
  std::vector<std::atomic<int32_t>> slotBusy(kHelpers + 1);
  std::atomic<bool> slotShared{false};
  std::atomic<bool> slotOutOfRange{false};

  for (int32_t call = 0; call < 3000; ++call) {
    const int32_t count = 1 + (call * 7) % 64;
    const int32_t helpersWanted = call % (kHelpers + 2);  // sometimes more than exist
    for (auto& t : timesDone) t = 0;
    workers.Run(count, helpersWanted, [&](int32_t item, int32_t slot) {
      if (slot < 0 || slot > std::min(helpersWanted, kHelpers)) {
        slotOutOfRange = true;
        return;
      }
      if (slotBusy[slot].fetch_add(1) != 0) slotShared = true;
      if (call % 97 == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
      ++timesDone[item];
      slotBusy[slot].fetch_sub(1);
    });
    for (int32_t item = 0; item < 64; ++item) {
      ASSERT_EQ(timesDone[item].load(), item < count ? 1 : 0)
          << "call " << call << " item " << item << " of " << count;
    }
    // Now and then the helpers fall asleep between calls, as in a sweep that pumps events.
    if (call % 500 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(slotShared);
  EXPECT_FALSE(slotOutOfRange);
}

TEST(EngineWorkers, WithoutHelpersTheCallerDoesEverything) {
  EngineWorkers workers(0);
  std::vector<int32_t> slots;
  workers.Run(5, 3, [&](int32_t, int32_t slot) { slots.push_back(slot); });
  EXPECT_EQ(slots, (std::vector<int32_t>{0, 0, 0, 0, 0}));
  workers.Run(0, 3, [&](int32_t, int32_t) { FAIL() << "no items, no calls"; });
}

// Regression: an item that ran out of memory on a helper ended the process ("terminate
// called"); on the caller it left the helpers working on a call that had returned.
TEST(EngineWorkers, AFailedItemIsThrownByTheCallOnceEveryOtherItemIsDone) {
  EngineWorkers workers(4);
  for (const int32_t failing : {0, 17, 63}) {
    std::vector<std::atomic<int32_t>> timesDone(64);
    EXPECT_THROW(workers.Run(64, 4,
                             [&](int32_t item, int32_t) {
                               if (item == failing) throw std::bad_alloc();
                               std::this_thread::sleep_for(std::chrono::microseconds(20));
                               ++timesDone[item];
                             }),
                 std::bad_alloc)
        << "item " << failing;
    for (int32_t item = 0; item < 64; ++item) {
      EXPECT_EQ(timesDone[item].load(), item == failing ? 0 : 1) << "item " << item;
    }
  }
  // The team goes on working.
  std::atomic<int32_t> done{0};
  workers.Run(32, 4, [&](int32_t, int32_t) { ++done; });
  EXPECT_EQ(done.load(), 32);
}

}  // namespace
}  // namespace quilmar
