// A profile and section made only for the picks' own further sections (of the profile
// less a fitted source, or at a finer step of N*): what the kernel reads, nothing shown.
#pragma once

#include <cstdint>
#include <vector>

#include "core/profile_data.h"
#include "engine/section_data.h"

namespace quilmar {

// Fills `profile` with the M values values[1..M] on the swept levels and `section` with the
// sweep's shape. Throws std::bad_alloc when their buffers cannot be had, as any allocation
// of the picks does, so that the run says so instead of listing fewer sources.
bool PrepareReadingSweep(int32_t pointCount, double xMin, double xMax,
                         const std::vector<double>& depthLevels, const std::vector<double>& values,
                         const SectionShape& shape, ProfileData& profile, SectionData& section);

// Lends such a section the kernel's cache kept for these sweeps (its buffers, plans and
// helper threads) while it lives, and takes it back at the end: made anew for each
// sweep, it cost about as much as one of its sections. One sweep at a time holds it;
// another, on another thread or nested in it, makes its own.
class SpareEngineCache {
 public:
  explicit SpareEngineCache(SectionData& section);
  ~SpareEngineCache();
  SpareEngineCache(const SpareEngineCache&) = delete;
  SpareEngineCache& operator=(const SpareEngineCache&) = delete;

 private:
  SectionData& section_;
  bool held_;
};

}  // namespace quilmar
