// Shared pieces of the hardening tests: a sweep host that keeps the messages and draws
// the section as the window does, a session with a swept section, profiles written to
// files and loaded through the reader, and the checks that a section and a saved grid hold no NaN or infinity.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/message_sink.h"
#include "core/profile_reader.h"
#include "display/canvas.h"
#include "display/charts.h"
#include "display/grid_image.h"
#include "display/panel_size.h"
#include "display/section_image.h"
#include "session/field_sweep.h"
#include "gridfile/surfer_grid.h"
#include "session/tng_session.h"
#include "tests/support/recording_message_sink.h"

namespace quilmar::testing_support {

// Keeps the plain messages; draws the charts and the section on canvases of the panels'
// size, as the window does: the section of the profile and section parts, into the image
// part.
class DrawingSweepHost : public SweepHost {
 public:
  DrawingSweepHost(const ProfileData& profile, const SectionData& section, SectionRaster& image)
      : profile_(profile), section_(section), image_(image) {}
  void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
  BoxAnswer ShowCaptionedBox(std::string_view text, std::string_view, BoxButtons) override {
    messages.emplace_back(text);
    return BoxAnswer::Yes;
  }
  void HandlePendingEvents() override {
    if (onPump) onPump();
  }
  void ShowProfile(const GrowableSequence& x, const GrowableSequence& y) override {
    quilmar::DrawProfileChart(profileChart, image_.ImageSize(), x, y);
  }
  void ShowGnMaxByN(const GrowableSequence& x, const GrowableSequence& y) override {
    quilmar::DrawGnMaxChart(gnMaxChart, image_.ImageSize(), x, y);
  }
  void ShowDepthByN(const GrowableSequence& x, const GrowableSequence& y) override {
    quilmar::DrawDepthChart(depthChart, image_.ImageSize(), x, y);
  }
  void ShowSection() override {
    ShowSectionImage(profile_, section_, image_, panel);
    ++sectionsShown;
  }

  std::vector<std::string> messages;
  std::function<void()> onPump;
  Canvas panel{kPanelWidth, kPanelHeight};
  Canvas profileChart{kPanelWidth, kPanelHeight};
  Canvas gnMaxChart{kPanelWidth, kPanelHeight};
  Canvas depthChart{kPanelWidth, kPanelHeight};
  int sectionsShown = 0;

 private:
  const ProfileData& profile_;
  const SectionData& section_;
  SectionRaster& image_;
};

// A fresh session as the window's constructor leaves it.
inline std::unique_ptr<TngSession> NewSession() {
  auto session = std::make_unique<TngSession>();
  SetSessionStartValues(*session, kPanelWidth, kPanelHeight);
  return session;
}

// A session that has finished a sweep: `points` columns of `levels` nodes 10 m apart both
// ways from x = 0 and z = 0, node (p, e) holding value(p, e), its extremes as the nodes
// give them, N* 12.
template <class ValueOf>
std::unique_ptr<TngSession> SweptSession(int32_t points, int32_t levels, ValueOf value) {
  auto s = NewSession();
  s->PointCount = points;
  s->DepthLevelCount = levels;
  RecordingMessageSink quiet;
  EXPECT_TRUE(AllocGridBuffers(s->Section(), s->Profile().PointCount, quiet));
  s->SectionMin = std::numeric_limits<double>::max();
  s->SectionMax = std::numeric_limits<double>::lowest();
  for (int32_t p = 0; p < points; ++p) {
    for (int32_t e = 0; e < levels; ++e) {
      const float v = value(p, e);
      s->GridRows[p][e] = v;
      s->SectionMin = std::min<double>(s->SectionMin, v);
      s->SectionMax = std::max<double>(s->SectionMax, v);
    }
  }
  s->XMin = 0.0;
  s->XMax = 10.0 * (points - 1);
  s->TopZ = 0.0;
  s->BottomZ = -10.0 * (levels - 1);
  s->NCurrent = 12;
  s->ResultsReady = true;
  return s;
}

// Profile text with one "x cba" line per point, numbers written as given.
inline std::string ProfileText(const std::vector<std::pair<std::string, std::string>>& points) {
  std::string text = "X CBA\n";
  for (const auto& [x, cba] : points) text += x + " " + cba + "\n";
  return text;
}

// True when the node is the blank value or a finite number.
inline bool BlankOrFinite(float value) {
  return std::isfinite(value) && (value == static_cast<float>(kBlankValue) || value < 1e37f);
}

// Every node of the current section, the extremes and the header are blank or finite.
inline ::testing::AssertionResult SectionIsFinite(const TngSession& s) {
  for (int32_t p = 0; p < s.PointCount; ++p) {
    for (int32_t e = 0; e < s.DepthLevelCount; ++e) {
      const float v = s.GridRows[static_cast<std::size_t>(p)][e];
      if (!BlankOrFinite(v)) {
        return ::testing::AssertionFailure() << "node of point " << p + 1 << ", level entry " << e
                                             << " holds " << v;
      }
    }
  }
  for (const double v : {s.GnMax, s.SectionMin, s.SectionMax, s.GridHeader.zlo, s.GridHeader.zhi}) {
    if (!std::isfinite(v)) return ::testing::AssertionFailure() << "an extreme holds " << v;
  }
  return ::testing::AssertionSuccess();
}

// The grid file holds no NaN or infinity, in its header or its nodes.
inline ::testing::AssertionResult SavedGridIsFinite(const std::string& path) {
  SurferGrid grid;
  std::string error;
  if (!ReadSurferGrid(path, grid, error)) return ::testing::AssertionFailure() << error;
  const SurferGridHeader& h = grid.header;
  for (const double v : {h.xlo, h.xhi, h.ylo, h.yhi, h.zlo, h.zhi}) {
    if (!std::isfinite(v)) return ::testing::AssertionFailure() << "header holds " << v;
  }
  for (std::size_t i = 0; i < grid.values.size(); ++i) {
    if (!BlankOrFinite(grid.values[i])) {
      return ::testing::AssertionFailure() << "node " << i << " holds " << grid.values[i];
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace quilmar::testing_support
