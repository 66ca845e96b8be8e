// Allocating and freeing the profile's work arrays.
#include "core/profile_data.h"

#include <array>
#include <new>

#include "core/message_sink.h"
#include "core/messages.h"

namespace quilmar {

namespace {

// The seven work arrays in the order they are allocated; they are freed in reverse.
std::array<std::vector<double>*, 7> WorkArraysInAllocationOrder(ProfileData& p) {
  return {&p.ProfileValues, &p.SeriesA, &p.DecayFactors, &p.SeriesB,
          &p.DepthLevels,   &p.GnRow,   &p.GradientRow};
}

// A count as a size, a negative count as none.
std::size_t CountAsSize(int32_t count) { return static_cast<std::size_t>(count < 0 ? 0 : count); }

}  // namespace

bool AllocProfileBuffers(ProfileData& profile, MessageSink& messages) {
  if (profile.ProfileBuffersAllocated) FreeProfileBuffers(profile);
  const std::size_t perPoint = CountAsSize(profile.PointCount) + 2;
  const std::size_t levels = CountAsSize(profile.MaxPoints) + 1;
  try {
    for (std::vector<double>* array : WorkArraysInAllocationOrder(profile)) {
      array->assign(array == &profile.DepthLevels ? levels : perPoint, 0.0);
    }
  } catch (const std::bad_alloc&) {
    FreeProfileBuffers(profile);
    messages.ShowMessage(msg::kLowMemoryForData);
    return false;
  }
  profile.ProfileBuffersAllocated = true;
  return true;
}

void FreeProfileBuffers(ProfileData& profile) {
  const auto arrays = WorkArraysInAllocationOrder(profile);
  for (auto array = arrays.rbegin(); array != arrays.rend(); ++array) {
    std::vector<double>().swap(**array);
  }
  profile.ProfileBuffersAllocated = false;
}

}  // namespace quilmar
