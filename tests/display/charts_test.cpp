// Chart geometry, axes, grid, labels and marks on the 300 x 200 panels, read pixel by
// pixel with a text renderer that records where each label goes.
#include "display/charts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas_pictures.h"
#include "session/tng_session.h"

namespace quilmar {
namespace {

using testing_support::kGrey;
using testing_support::kRed;
using testing_support::Picture;
using testing_support::RecordingTextRenderer;

// A fixture draws one of three charts into a canvas kept in memory, then the tests compare single
// pixels, pixel counts or the recorded text calls with positions worked out by hand. The canvas
// size and the session's image size both start at 300 x 200, so the plot starts at x 60, ends at y
// 180 and spans 210 x 160. Each draw goes through the fixture's helper, which empties the text
// record first, so the labels read afterwards belong to the last chart only. Sequences carry their
// points from index 1; element 0 is a filler.
constexpr int kW = 300;
constexpr int kH = 200;
constexpr int kCharWidth = RecordingTextRenderer::kCharWidth;

// Compared member by member, so a label matches only when its position and its text both agree.
struct Label {
  int x;
  int y;
  std::string text;
  bool operator==(const Label&) const = default;
};
// GoogleTest prints a failing label through this operator instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const Label& l) {
  return out << "\"" << l.text << "\" at " << l.x << "," << l.y;
}

struct PixelCheck {
  int x;
  int y;
  Colour colour;
  const char* what;
};

enum class Chart { Profile, GnMax, Depth };

class ChartTest : public ::testing::Test {
 protected:
  // The image size is set here because the drawing calls take it from the session, not from the
  // canvas.
  ChartTest() { SetSessionStartValues(session, kW, kH); }

  // The image size is read at the moment of drawing, so a test may change the session's fields
  // first. The canvas is not cleared here: clearing is left to the chart, which the redraw tests
  // rely on.
  void Draw(Chart chart, const GrowableSequence& x, const GrowableSequence& y) {
    text.calls.clear();
    switch (chart) {
      case Chart::Profile:
        DrawProfileChart(canvas, session.ImageSize(), x, y);
        break;
      case Chart::GnMax:
        DrawGnMaxChart(canvas, session.ImageSize(), x, y);
        break;
      case Chart::Depth:
        DrawDepthChart(canvas, session.ImageSize(), x, y);
        break;
    }
  }
  // Keeps the order of the calls, so comparing whole vectors also fixes the order in which labels
  // are drawn.
  std::vector<Label> Labels() const {
    std::vector<Label> labels;
    for (const auto& call : text.calls) labels.push_back({call.x, call.y, call.text});
    return labels;
  }
  // EXPECT rather than ASSERT lets one run report each wrong pixel of a table, with its
  // description.
  void ExpectPixels(const std::vector<PixelCheck>& checks) const {
    for (const PixelCheck& c : checks) {
      EXPECT_EQ(canvas.Pixel(c.x, c.y), c.colour) << c.what << " at " << c.x << "," << c.y;
    }
  }
  int CountPixels(Colour colour) const {
    int n = 0;
    // The comparison yields 0 or 1, which is added to the count.
    for (Colour c : canvas.Pixels()) n += c == colour;
    return n;
  }

  TngSession session;
  // Must stay declared before the canvas, which is built with its address; members are also
  // destroyed in reverse order, so the renderer outlives the canvas.
  RecordingTextRenderer text;
  Canvas canvas{kW, kH, &text};
};

// x label centred under its tick at Y0 + 5; y label right-aligned 6 px left of X0.
Label XLabel(int px, const std::string& t) {
  // The product is formed before the halving, so an odd width loses its half pixel only once. The
  // cast keeps the arithmetic signed, as the position may be less than the width subtracted.
  return {px - kCharWidth * static_cast<int>(t.size()) / 2, 185, t};
}
Label YLabel(int py, const std::string& t) {
  return {60 - kCharWidth * static_cast<int>(t.size()) - 6, py - 5, t};
}

TEST(ChartGeometry, PlotAreaFromPanelSize) {
  struct Case {
    int w, h;
    ChartGeometry expected;
  };
  // Fractions are cut off, not rounded: a height of 201 puts the base line at 0.9 x 201 = 180.9,
  // which becomes 180. An empty panel gives zeros.
  const Case cases[] = {
      {300, 200, {60, 180, 210, 160}},  // the window's panels
      {301, 201, {60, 180, 210, 160}},
      {1000, 750, {200, 675, 700, 600}},
      {0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const ChartGeometry g = ChartGeometryFor(c.w, c.h);
    EXPECT_EQ(g.x0, c.expected.x0) << c.w << "x" << c.h;
    EXPECT_EQ(g.y0, c.expected.y0) << c.w << "x" << c.h;
    EXPECT_EQ(g.plotWidth, c.expected.plotWidth) << c.w << "x" << c.h;
    EXPECT_EQ(g.plotHeight, c.expected.plotHeight) << c.w << "x" << c.h;
  }
}

TEST(ChartLabels, PrintfRoundingWithAPoint) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // Exact ties go to the even digit (0.5 gives 0, 1.5 gives 2), and a negative value that rounds
  // to zero keeps its sign. 1.2345 is no tie: the nearest double lies just below it, hence 1.234.
  const Case cases[] = {
      {0.0, 0, "0"},         {-0.0, 0, "-0"},          {-0.4, 0, "-0"},
      {0.5, 0, "0"},         {1.5, 0, "2"},            {2.5, 0, "2"},
      {-150.0, 0, "-150"},   {1.2345, 3, "1.234"},     {-0.0004, 3, "-0.000"},
      {0.5, 3, "0.500"},     {12345.6789, 3, "12345.679"},
      {1e20, 0, "100000000000000000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChartLabelText(c.value, c.decimals), c.text) << c.value << " %." << c.decimals;
  }
}

TEST_F(ChartTest, TwoPointsGiveTenIntervalsAndMarksAtOppositeCorners) {
  // Ten intervals make steps of 210 / 10 = 21 px across and 160 / 10 = 16 px up. The frame's right
  // and bottom edges are exclusive, so its lines lie at 269 and 179 while the last x tick stands
  // at 270. White circle interiors over the frame corners show that marks are painted after the
  // frame.
  Draw(Chart::GnMax, {0, 1, 21}, {0, 0.5, 2.5});
  ExpectPixels({
      {0, 0, kBlack, "panel border"},
      {299, 199, kBlack, "panel border"},
      {30, 100, kWhite, "panel inside"},
      {102, 20, kBlack, "frame top: grid stops below it"},
      {100, 179, kBlack, "frame bottom"},
      {60, 101, kBlack, "frame left"},
      {269, 101, kBlack, "frame right"},
      {270, 101, kWhite, "right of the frame"},
      {59, 101, kWhite, "left of the frame"},
      {100, 180, kWhite, "below the frame"},
      {100, 19, kWhite, "above the frame"},
      // x ticks at 60 + 21 i, from Y0 down, the grid line overwriting their first pixel
      {81, 180, kGrey, "minor x tick under grid"},
      {81, 182, kBlack, "minor x tick"},
      {81, 183, kWhite, "minor x tick is 3 long"},
      {165, 184, kBlack, "major x tick"},
      {165, 185, kWhite, "major x tick is 5 long"},
      {270, 180, kBlack, "last x tick, no grid"},
      {270, 184, kBlack, "last x tick"},
      {249, 182, kBlack, "minor x tick 9"},
      // y ticks at 180 - 16 j
      {58, 164, kBlack, "minor y tick"},
      {57, 164, kWhite, "minor y tick is 3 long"},
      {56, 100, kBlack, "major y tick"},
      {55, 100, kWhite, "major y tick is 5 long"},
      {58, 36, kBlack, "minor y tick 9"},
      // grey grid
      {81, 21, kGrey, "vertical grid"},
      {249, 150, kGrey, "vertical grid"},
      {61, 164, kGrey, "horizontal grid"},
      {269, 36, kGrey, "horizontal grid over the frame's right edge"},
      {102, 179, kGrey, "vertical grid over the frame's bottom edge"},
      {82, 150, kWhite, "between grid lines"},
      // circle at (60, 180): box (57, 177)-(63, 183)
      {58, 177, kBlack, "circle top"},
      {57, 178, kBlack, "circle left"},
      {62, 181, kBlack, "circle right"},
      {61, 182, kBlack, "circle bottom"},
      {57, 177, kWhite, "circle box corner"},
      {60, 180, kWhite, "circle inside"},
      {60, 179, kWhite, "circle inside, over the frame corner"},
      // circle at (270, 20): box (267, 17)-(273, 23)
      {268, 17, kBlack, "circle top"},
      {267, 18, kBlack, "circle left"},
      {272, 21, kBlack, "circle right"},
      {270, 20, kWhite, "circle inside"},
      {269, 20, kWhite, "circle inside, over the frame corner"},
  });
  // Labels stand at every fifth tick: 1 + 5 x 20 / 10 = 11 at 60 + 5 x 21 = 165.
  const std::vector<Label> expected = {
      XLabel(60, "1"),        XLabel(165, "11"),      XLabel(270, "21"),
      YLabel(180, "0.500"),   YLabel(100, "1.500"),   YLabel(20, "2.500"),
      {280, 170, "N"},        {60, 1, "Gn max"},
  };
  EXPECT_EQ(Labels(), expected);
  for (const auto& call : text.calls) {
    EXPECT_EQ(call.font.name, "Tahoma");
    EXPECT_EQ(call.font.pointSize, 8);
    EXPECT_EQ(call.font.colour, kBlack);
    EXPECT_EQ(call.background, kWhite);
  }
}

TEST_F(ChartTest, ZeroRangesGiveOneLabelAndNoGrid) {
  // With a single point both ranges are zero, so there is no step to divide into ticks and the
  // point falls on the plot's origin.
  Draw(Chart::GnMax, {0, 7}, {0, 1.25});
  EXPECT_EQ(Labels(), (std::vector<Label>{XLabel(60, "7"), YLabel(180, "1.250"),
                                          {280, 170, "N"}, {60, 1, "Gn max"}}));
  EXPECT_EQ(CountPixels(kGrey), 0);
  ExpectPixels({
      {58, 177, kBlack, "the circle at the bottom-left corner"},
      {60, 180, kWhite, "circle inside"},
      {270, 181, kWhite, "no tick at the right end"},
      {57, 20, kWhite, "no tick at the top"},
      {81, 181, kWhite, "no minor tick"},
  });
}

TEST_F(ChartTest, AllEqualValuesLieOnTheBottomEdgeWithoutHorizontalGrid) {
  Draw(Chart::GnMax, {0, 1, 2, 3}, {0, 2, 2, 2});
  EXPECT_EQ(Labels(), (std::vector<Label>{XLabel(60, "1"), XLabel(165, "2"), XLabel(270, "3"),
                                          YLabel(180, "2.000"), {280, 170, "N"},
                                          {60, 1, "Gn max"}}));
  // Rows stop short of 177, where the circles begin, and columns stop short of the frame's right
  // edge. Multiples of 21 from x 60 are skipped, so a grey pixel found here could only belong to a
  // horizontal line.
  for (int y = 21; y < 176; ++y) {  // only the ten vertical grid lines are grey
    for (int x = 61; x < 269; ++x) {
      if ((x - 60) % 21 != 0) {
        ASSERT_NE(canvas.Pixel(x, y), kGrey) << x << "," << y;
      }
    }
  }
  ExpectPixels({
      {81, 100, kGrey, "vertical grid"},
      {163, 177, kBlack, "middle circle on the bottom edge"},
      {165, 180, kWhite, "middle circle inside"},
      {268, 177, kBlack, "last circle on the bottom edge"},
  });
}

TEST_F(ChartTest, NoPointLeavesTheClearedPanelAndTheEmptyFrame) {
  Canvas expected(kW, kH);
  BlankPanel(expected, kW, kH);
  expected.Rectangle(60, 20, 270, 180);
  // A sequence with just the filler and one with no element at all must both count as having no
  // points.
  for (const GrowableSequence& empty : {GrowableSequence{0.0}, GrowableSequence{}}) {
    // Set anew on each pass, inside the frame, so the comparison fails if either draw skips the
    // clearing.
    canvas.SetPixel(100, 100, kRed);  // left from before
    Draw(Chart::Depth, empty, empty);
    EXPECT_EQ(canvas.Pixels(), expected.Pixels());
    EXPECT_TRUE(text.calls.empty());
  }
}

TEST_F(ChartTest, RedrawLeavesNothingOfThePreviousChart) {
  Draw(Chart::GnMax, {0, 3, 4, 5, 6, 9}, {0, 1, 5, 2, 7, 3});
  Draw(Chart::GnMax, {0, 1, 21}, {0, 0.5, 2.5});
  // A separate renderer keeps the reference drawing out of the fixture's text record.
  RecordingTextRenderer freshText;
  Canvas fresh(kW, kH, &freshText);
  DrawGnMaxChart(fresh, session.ImageSize(), {0, 1, 21}, {0, 0.5, 2.5});
  EXPECT_EQ(canvas.Pixels(), fresh.Pixels());
}

TEST_F(ChartTest, ProfileIsAPolylineInFileOrder) {
  // The y range of 4 covers 160 px, so -2.5 lies at 180 and 1.5 at 20; x 750 is halfway, at 165.
  Draw(Chart::Profile, {0, 0, 750, 1500}, {0, -2.5, 1.5, -2.5});
  ExpectPixels({
      {60, 180, kBlack, "first point"},
      {165, 20, kBlack, "the middle point joins both segments"},
      {112, 40, kWhite, "above the first segment"},
  });
  // each segment crosses pixel column 100 (rising) and 230 (falling) near y = 119
  for (int x : {100, 230}) {
    // Each segment climbs or falls 160 rows over 105 columns, so at column 100 it is at 180 - 40 x
    // 160 / 105, about 119. A column can hold one or two pixels of so steep a line; these two hold
    // one, so a second black pixel would mean a thicker or doubled line.
    int black = 0;
    for (int y = 116; y <= 122; ++y) black += canvas.Pixel(x, y) == kBlack;
    EXPECT_EQ(black, 1) << "column " << x;
  }
  EXPECT_EQ(Labels(), (std::vector<Label>{XLabel(60, "0"), XLabel(165, "750"),
                                          XLabel(270, "1500"), YLabel(180, "-2.500"),
                                          YLabel(100, "-0.500"), YLabel(20, "1.500"),
                                          {280, 170, "[m]"}, {60, 1, "CBA [mGal]"}}));
}

TEST_F(ChartTest, DescendingProfileStartsAtTheLeftWithDescendingLabels) {
  // The axis runs from the first x to the last, not from smallest to largest. The span is -1000,
  // so 500 lands at 60 + 210 x (-1000 / -1000) = 270 and the middle label is 1000.
  Draw(Chart::Profile, {0, 1500, 500}, {0, 1.0, 3.0});
  EXPECT_EQ(Labels()[0], XLabel(60, "1500"));
  EXPECT_EQ(Labels()[1], XLabel(165, "1000"));
  EXPECT_EQ(Labels()[2], XLabel(270, "500"));
  ExpectPixels({
      {60, 180, kBlack, "point 1 at the bottom left"},
      {165, 100, kBlack, "the line crosses the middle"},
      {269, 21, kBlack, "just before point 2 at the top right"},
  });
}

TEST_F(ChartTest, DepthChartHasWholeNumberLabelsAndItsOwnTitle) {
  // Depths are negative, so the smallest value, -150, is the deepest and sits on the bottom edge;
  // the middle label is (-150 - 20) / 2 = -85.
  Draw(Chart::Depth, {0, 1, 21}, {0, -150, -20});
  EXPECT_EQ(Labels(), (std::vector<Label>{XLabel(60, "1"), XLabel(165, "11"), XLabel(270, "21"),
                                          YLabel(180, "-150"), YLabel(100, "-85"),
                                          YLabel(20, "-20"), {280, 170, "N"},
                                          {6, 1, "Depth Gn max [m]"}}));
  ExpectPixels({{58, 177, kBlack, "deepest at the bottom"}, {268, 17, kBlack, "shallowest on top"}});
}

TEST_F(ChartTest, PanelIsClearedToTheSessionsImageSize) {
  // The canvas itself stays 300 x 200, so only the session's size can put a border here.
  session.ImageWidth = 50;  // the border's corner lies above the plot frame
  session.ImageHeight = 15;
  Draw(Chart::GnMax, {0}, {0});
  // The window covers columns 47 to 50 and rows 12 to 15. A 50 x 15 panel has its last column at
  // 49 and last row at 14, which form the corner, with nothing drawn beyond.
  EXPECT_EQ(Picture(canvas, 47, 12, 4, 4),
            "..#.\n"
            "..#.\n"
            "###.\n"
            "....\n");
}

}  // namespace
}  // namespace quilmar
