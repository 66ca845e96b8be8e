// The size of the window's four image panels, which the batch tool's pictures share.
//
// The session's fixed rasters are sized for it (300 x 200 = 60000 pixels).
#pragma once

namespace quilmar {

inline constexpr int kPanelWidth = 300;
inline constexpr int kPanelHeight = 200;

// A panel's or image's size in pixels.
struct PanelSize {
  int width = kPanelWidth;
  int height = kPanelHeight;
};

}  // namespace quilmar
