// Moving about a section in the view (zoom about a point, pan, both kept inside the
// section and no closer than a few nodes) and the section's peak, the pick marked there.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "display/section_navigation.h"
#include "display/section_maximum.h"

namespace quilmar {
namespace {

// A section of `points` x `levels` nodes over x 0..1000 m and depth 0..200 m.
struct OwnedSection {
  // Owns the node storage. The view only borrows the pointer array inside this vector, so the view
  // is good for as long as this object lives and the vector is not grown.
  std::vector<std::unique_ptr<float[]>> rows;
  SectionGridView view;

  OwnedSection(int points, int levels, const std::function<double(int, int)>& value) {
    for (int p = 0; p < points; ++p) {
      rows.push_back(std::make_unique<float[]>(static_cast<std::size_t>(levels)));
      // The callback counts levels from the shallowest, while a row is stored deepest first, hence
      // the flip: with 5 levels, k = 1 (50 m) goes to index 3.
      for (int k = 0; k < levels; ++k) rows[p][levels - 1 - k] = static_cast<float>(value(p, k));
    }
    // Taken after the loop, because push_back may move the vector's array and leave an earlier
    // data() pointer dangling.
    view = SectionGridView{points, levels, 0.0, 1000.0, 0.0, 200.0, rows.data()};
  }
};

constexpr double kTol = 1e-9;

void ExpectWindow(const SectionWindow& w, double x0, double x1, double d0, double d1,
                  const char* what) {
  EXPECT_NEAR(w.xFrom, x0, kTol) << what;
  EXPECT_NEAR(w.xTo, x1, kTol) << what;
  EXPECT_NEAR(w.depthFrom, d0, kTol) << what;
  EXPECT_NEAR(w.depthTo, d1, kTol) << what;
}

TEST(SectionNavigation, ZoomKeepsThePointUnderThePointerAndStaysInside) {
  const OwnedSection s(101, 41, [](int, int) { return 1.0; });  // 10 m and 5 m spacings
  const SectionWindow whole = WholeSection(s.view);
  // The pointer keeps its fraction of the window. Off centre, x = 200 lies at 0.2 of 1000 m, so
  // the halved window starts at 200 - 0.2 * 500 = 100. Near the edge, 100 - 0.2 * 800 = -60 is
  // shifted to 0 with the width kept. The closest zoom is four spacings each way, 40 m by 20 m.
  const struct {
    const char* what;
    SectionWindow from;
    double x, depth, factor;
    SectionWindow expected;
  } cases[] = {
      {"halved about the centre", whole, 500, 100, 0.5, {250, 750, 50, 150}},
      {"about a corner, which stays", whole, 0, 0, 0.5, {0, 500, 0, 100}},
      {"about a point off centre", whole, 200, 40, 0.5, {100, 600, 20, 120}},
      {"out past the whole: the whole", {250, 750, 50, 150}, 500, 100, 4.0, whole},
      {"out near an edge: moved inside", {0, 500, 0, 100}, 100, 20, 1.6, {0, 800, 0, 160}},
      {"no closer than four nodes", whole, 500, 100, 1e-6, {480, 520, 90, 110}},
      {"a pointer outside the window counts from its edge", {250, 750, 50, 150}, 900, 100, 0.5,
       {500, 750, 75, 125}},
  };
  for (const auto& c : cases) {
    const SectionWindow w = ZoomedWindow(c.from, s.view, c.x, c.depth, c.factor);
    ExpectWindow(w, c.expected.xFrom, c.expected.xTo, c.expected.depthFrom, c.expected.depthTo,
                 c.what);
  }
  // Nonsense factors and an empty section change nothing.
  for (double factor : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
    ExpectWindow(ZoomedWindow(whole, s.view, 500, 100, factor), 0, 1000, 0, 200, "bad factor");
  }
  // With no nodes there is nothing to clamp to, so even an arbitrary window must come back as it
  // was.
  ExpectWindow(ZoomedWindow({1, 2, 3, 4}, SectionGridView{}, 1, 3, 0.5), 1, 2, 3, 4, "no section");
}

TEST(SectionNavigation, PanMovesTheWindowUpToTheEdges) {
  const OwnedSection s(101, 41, [](int, int) { return 1.0; });
  const SectionWindow part{250, 750, 50, 150};
  // A pan shifts the window and keeps its size: 250 + 400 would end at 1150 m, so the 500 m window
  // stops at 500 to 1000 instead of shrinking.
  const struct {
    const char* what;
    double dx, ddepth;
    SectionWindow expected;
  } cases[] = {
      {"within", 100, -20, {350, 850, 30, 130}},
      {"stops at the east and the top", 400, -80, {500, 1000, 0, 100}},
      {"stops at the west and the bottom", -900, 900, {0, 500, 100, 200}},
      {"not a number: stays", std::nan(""), 0, part},
  };
  for (const auto& c : cases) {
    const SectionWindow w = PannedWindow(part, s.view, c.dx, c.ddepth);
    ExpectWindow(w, c.expected.xFrom, c.expected.xTo, c.expected.depthFrom, c.expected.depthTo,
                 c.what);
  }
  // The whole section cannot move.
  ExpectWindow(PannedWindow(WholeSection(s.view), s.view, 50, 50), 0, 1000, 0, 200, "whole");
}

TEST(SectionNavigation, DragKeepsWhatWasUnderThePointerUnderIt) {
  const OwnedSection s(101, 41, [](int, int) { return 1.0; });
  const SectionWindow part{250, 750, 50, 150};  // 500 m x 100 m over 250 x 100 pixels
  // The window moves against the drag. 50 of 250 pixels over 500 m is 100 m, so dragging right
  // takes the window from 250 to 150; 20 pixels down is 20 m shallower. A plot of zero width gives
  // no metres per pixel, so the window stays.
  const struct {
    const char* what;
    double width, height, across, down;
    SectionWindow expected;
  } cases[] = {
      {"right and down: the section follows", 250, 100, 50, 20, {150, 650, 30, 130}},
      {"left and up", 250, 100, -25, -10, {300, 800, 60, 160}},
      {"far: stops at the edges", 250, 100, 1000, -1000, {0, 500, 100, 200}},
      {"an empty plot: stays", 0, 100, 50, 20, part},
  };
  for (const auto& c : cases) {
    const SectionWindow w = DraggedWindow(part, s.view, c.width, c.height, c.across, c.down);
    ExpectWindow(w, c.expected.xFrom, c.expected.xTo, c.expected.depthFrom, c.expected.depthTo,
                 c.what);
  }
}

TEST(SectionMaximum, TheLargestNodeByTheKernelsRuleWithBlanksLeftOut) {
  constexpr double kBlank = 1.70141e38;
  const OwnedSection s(11, 5, [](int p, int k) {
    if (p == 2 && k == 1) return kBlank;  // larger than any value, but no value
    if (p == 3 && k == 3) return 9.5;
    if (p == 9 && k == 1) return 9.5;  // as large, and shallower: the kernel's pick
    if (p == 10 && k == 1) return 9.5;  // as large, as shallow, but further
    // The background reaches only 2.0, so the peak is decided among the three nodes of 9.5.
    return 1.0 + 0.1 * p;
  });
  const std::optional<SectionMaximum> peak = MaximumOfSection(s.view);
  // Stops the test here if there is no peak, since the lines below dereference the optional.
  ASSERT_TRUE(peak.has_value());
  // Point 9 at 100 m spacing is 900 m, and level 1 at 50 m spacing is 50 m. 9.5 is exact in a
  // float, so the ties are true ties.
  EXPECT_DOUBLE_EQ(peak->x, 900.0);
  EXPECT_DOUBLE_EQ(peak->depth, 50.0);
  EXPECT_DOUBLE_EQ(peak->value, 9.5);

  const OwnedSection blank(3, 3, [](int, int) { return kBlank; });
  EXPECT_FALSE(MaximumOfSection(blank.view).has_value());
  EXPECT_FALSE(MaximumOfSection(SectionGridView{}).has_value());
}

}  // namespace
}  // namespace quilmar
