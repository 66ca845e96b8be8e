// The labels of a figure's marks: each inside the plot, beside its own mark or tied to it
// by a leader from its ring, nearer its own mark than any other, clear of the other marks
// and of the other labels, on layouts that crowd them.
#include "display/mark_labels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace quilmar {
namespace {

// The sizes and the plot of the batch tool's section figure of the resampled 6 km band
// (300 dpi).
constexpr MarkSizes kSizes{19.9, 44.2, 35.3};
constexpr LabelBox kPlot{213.8, 79.8, 1675.1, 372.8};

double DistanceTo(const LabelBox& box, double x, double y) {
  const double dx = std::max({box.left - x, 0.0, x - box.right});
  const double dy = std::max({box.top - y, 0.0, y - box.bottom});
  return std::hypot(dx, dy);
}

bool SamePlace(const MarkToLabel& a, const MarkToLabel& b) {
  return std::hypot(a.x - b.x, a.y - b.y) <= kSizes.radius;
}

// Samples the leader and tells whether any point of it lies inside `box`.
bool LeaderMeets(const LabelPlace& place, const LabelBox& box) {
  for (int k = 0; k <= 200; ++k) {
    const double t = k / 200.0;
    const double x = place.leaderFromX + t * (place.leaderToX - place.leaderFromX);
    const double y = place.leaderFromY + t * (place.leaderToY - place.leaderFromY);
    if (x > box.left && x < box.right && y > box.top && y < box.bottom) return true;
  }
  return false;
}

// Places in points, computed from widths and radii: equal but for rounding.
constexpr double kPlaceRounding = 1e-9;

void ExpectUnambiguous(const std::vector<MarkToLabel>& marks, const std::vector<LabelPlace>& places,
                       const std::string& name) {
  ASSERT_EQ(places.size(), marks.size()) << name;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const LabelPlace& place = places[i];
    SCOPED_TRACE(name + ", label " + std::to_string(i + 1));
    ASSERT_EQ(place.labelled, marks[i].labelWidth > 0);
    if (!place.labelled) continue;
    EXPECT_NEAR(place.box.Width(), marks[i].labelWidth, kPlaceRounding);
    EXPECT_TRUE(kPlot.Contains(place.box));
    for (const LabelBox& part : MarkFootprint(marks[i], kSizes)) {
      EXPECT_FALSE(part.Intersects(place.box)) << "on its own mark";
    }
    const double own = DistanceTo(place.box, marks[i].x, marks[i].y);
    if (place.leader) {
      EXPECT_NEAR(std::hypot(place.leaderFromX - marks[i].x, place.leaderFromY - marks[i].y),
                  kSizes.radius, kPlaceRounding) << "the leader starts on its mark's ring";
      EXPECT_NEAR(DistanceTo(place.box, place.leaderToX, place.leaderToY), 0, kPlaceRounding)
          << "the leader ends on its label";
    } else {
      EXPECT_LE(own, 2 * kSizes.line) << "a label without a leader sits beside its mark";
    }
    for (std::size_t j = 0; j < marks.size(); ++j) {
      if (j == i) continue;
      if (places[j].labelled) {
        EXPECT_FALSE(places[j].box.Intersects(place.box)) << "on label " << j + 1;
      }
      if (SamePlace(marks[i], marks[j])) continue;
      // Beside a mark, a label is read as the nearest one's, so it is clearly nearer its
      // own (by a line); a leader names its own.
      if (!place.leader) {
        EXPECT_LT(own + kSizes.line, DistanceTo(place.box, marks[j].x, marks[j].y))
            << "as near mark " << j + 1;
      }
      for (const LabelBox& part : MarkFootprint(marks[j], kSizes)) {
        EXPECT_FALSE(part.Intersects(place.box)) << "on mark " << j + 1;
        if (place.leader) {
          EXPECT_FALSE(LeaderMeets(place, part)) << "leader over mark " << j + 1;
        }
      }
    }
  }
}

TEST(MarkLabels, EachSitsByItsOwnMarkClearOfTheOthers) {
  struct Case {
    const char* name;
    std::vector<MarkToLabel> marks;
  };
  const Case cases[] = {
      // A deep source with a long range bar just below and right of a shallow one (the
      // resampled 6 km band): the shallow one's label once sat beside the deep one's mark.
      {"a source over another's range bar",
       {{662.7, 241.0, 181.1, 281.7, 586.9}, {622.9, 127.1, 125.9, 135.9, 562.8}}},
      {"a lone mark", {{900, 220, 0, 0, 300}}},
      // Two sources on one level a label apart, the right one too near the plot's edge
      // for its label to follow it (the two cylinders): its label once sat between
      // them, nearly as near the left one.
      {"two sources on one level by the edge",
       {{618.3, 230, 199.3, 260.7, 502.3}, {1222.2, 230, 199.3, 260.7, 502.3}}},
      // Closer than a label is long, on one level.
      {"a row of marks", {{600, 230, 0, 0, 250}, {670, 230, 0, 0, 250}, {740, 230, 0, 0, 250},
                          {810, 230, 0, 0, 250}}},
      {"a column of marks with bars",
       {{1000, 130, 110, 150, 300}, {1000, 225, 200, 250, 300}, {1000, 320, 300, 345, 300}}},
      {"marks in the plot's corners",
       {{214.8, 80.8, 0, 0, 400}, {1674.1, 80.8, 0, 0, 400}, {214.8, 371.8, 0, 0, 400},
        {1674.1, 371.8, 0, 0, 400}}},
      // A source and the section's Gn max on one node: either label names the place.
      {"two marks on one place", {{900, 230, 170, 290, 350}, {905, 233, 0, 0, 120}}},
      {"an unlabelled mark beside a labelled one", {{900, 230, 0, 0, 0}, {950, 230, 0, 0, 300}}},
  };
  for (const Case& c : cases) ExpectUnambiguous(c.marks, PlaceMarkLabels(c.marks, kSizes, kPlot), c.name);
}

// With room beside it, a label takes it and needs no leader.
TEST(MarkLabels, BesideItsMarkWhereThereIsRoom) {
  const std::vector<MarkToLabel> apart = {{500, 230, 170, 290, 300}, {1200, 200, 0, 0, 300}};
  for (const LabelPlace& place : PlaceMarkLabels(apart, kSizes, kPlot)) EXPECT_FALSE(place.leader);
}

// A plot too small for the labels still keeps each one inside it, and none on another.
TEST(MarkLabels, TooLittleRoomStillKeepsThemInsideAndApart) {
  const LabelBox small{0, 0, 320, 100};
  const std::vector<MarkToLabel> marks = {{100, 50, 0, 0, 300}, {200, 50, 0, 0, 300}};
  const std::vector<LabelPlace> places = PlaceMarkLabels(marks, kSizes, small);
  for (const LabelPlace& place : places) EXPECT_TRUE(small.Contains(place.box));
  EXPECT_FALSE(places[0].box.Intersects(places[1].box));
}

// A font that measures no height (as where none is installed) or almost none: each label
// still gets a place inside the plot, where the search once overflowed its count of steps
// and gave none.
TEST(MarkLabels, ALineOfNoHeightStillPlacesEachLabel) {
  const std::vector<MarkToLabel> marks = {{900, 220, 0, 0, 300}, {1100, 220, 200, 240, 300}};
  for (const double line : {0.0, 1e-12}) {
    SCOPED_TRACE("line " + std::to_string(line));
    for (const LabelPlace& place : PlaceMarkLabels(marks, {kSizes.radius, line, 0.0}, kPlot)) {
      EXPECT_TRUE(place.labelled);
      EXPECT_TRUE(kPlot.Contains(place.box));
    }
  }
}

}  // namespace
}  // namespace quilmar
