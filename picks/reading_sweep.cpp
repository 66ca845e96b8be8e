// The buffers of the picks' own further sections.
#include "picks/reading_sweep.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <string_view>

#include "core/message_sink.h"
#include "engine/tng_engine_cache.h"

namespace quilmar {

namespace {

// Takes no message: these buffers are the program's own, not the user's.
class UnshownMessages final : public MessageSink {
 public:
  void ShowMessage(std::string_view) override {}
  BoxAnswer ShowCaptionedBox(std::string_view, std::string_view, BoxButtons) override {
    return BoxAnswer::No;
  }
};

// A flag, not a lock: a holder nested on the same thread finds it taken and makes its own.
std::atomic<bool> spareTaken{false};
std::unique_ptr<TngEngineCache> spareCache;  // touched only by the one that took it

}  // namespace

SpareEngineCache::SpareEngineCache(SectionData& section)
    : section_(section), held_(!spareTaken.exchange(true, std::memory_order_acquire)) {
  if (held_) section_.EngineCache = std::move(spareCache);
}

SpareEngineCache::~SpareEngineCache() {
  if (!held_) return;
  spareCache = std::move(section_.EngineCache);
  spareTaken.store(false, std::memory_order_release);
}

bool PrepareReadingSweep(int32_t pointCount, double xMin, double xMax,
                         const std::vector<double>& depthLevels, const std::vector<double>& values,
                         const SectionShape& shape, ProfileData& profile, SectionData& section) {
  UnshownMessages unshown;
  profile.PointCount = pointCount;
  profile.MaxPoints = static_cast<int32_t>(depthLevels.size()) - 1;
  profile.XMin = xMin;
  profile.XMax = xMax;
  // Buffers that cannot be had end the picking as any allocation does: a reading given
  // up here would change the sources listed without a word.
  if (!AllocProfileBuffers(profile, unshown)) throw std::bad_alloc();
  std::copy(depthLevels.begin(), depthLevels.end(), profile.DepthLevels.begin());
  std::copy(values.begin() + 1, values.begin() + pointCount + 1, profile.ProfileValues.begin() + 1);
  ApplyShape(section, shape);
  if (!AllocGridBuffers(section, pointCount, unshown)) throw std::bad_alloc();
  return true;
}

}  // namespace quilmar
