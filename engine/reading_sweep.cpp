// The buffers of the picks' own further sections.
#include "engine/reading_sweep.h"

#include <algorithm>
#include <string_view>

#include "core/message_sink.h"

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

}  // namespace

bool PrepareReadingSweep(int32_t pointCount, double xMin, double xMax,
                         const std::vector<double>& depthLevels, const std::vector<double>& values,
                         const SectionShape& shape, ProfileData& profile, SectionData& section) {
  UnshownMessages unshown;
  profile.PointCount = pointCount;
  // One less than the entries, as entry 0 stands before level 1: 101 entries give 100. Set before
  // the buffers are made, since the copy below needs room for every entry.
  profile.MaxPoints = static_cast<int32_t>(depthLevels.size()) - 1;
  profile.XMin = xMin;
  profile.XMax = xMax;
  if (!AllocProfileBuffers(profile, unshown)) return false;
  std::copy(depthLevels.begin(), depthLevels.end(), profile.DepthLevels.begin());
  // Entry 0 is left out, so `values` must hold at least pointCount + 1 entries.
  std::copy(values.begin() + 1, values.begin() + pointCount + 1, profile.ProfileValues.begin() + 1);
  // Must come before the rows are made: their length is the shape's DepthLevelCount + 2. If they
  // cannot be had, `profile` still keeps its own filled buffers.
  ApplyShape(section, shape);
  return AllocGridBuffers(section, pointCount, unshown);
}

}  // namespace quilmar
