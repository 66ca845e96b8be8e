// The canvas's drawing semantics: exclusive right and bottom bounds, lines without their
// end pixel, round small circles, clipping, and text handed to the renderer.
#include "display/canvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>

#include "canvas_pictures.h"

namespace quilmar {
namespace {

using testing_support::kBlue;
using testing_support::kRed;
using testing_support::Picture;
using testing_support::RecordingTextRenderer;

// The box from 1,1 to 6,5 covers columns 1 to 5 and rows 1 to 4. Giving the corners in the
// opposite order must yield the same pixels, so the excluded edges are the larger coordinates, not
// whichever corner is passed second.
TEST(CanvasRectangle, OutlinesWithPenFillsWithBrushRightAndBottomExclusive) {
  const std::string expected =
      "........\n"
      ".#####..\n"
      ".#rrr#..\n"
      ".#rrr#..\n"
      ".#####..\n"
      "........\n";
  for (auto [x1, y1, x2, y2] : {std::tuple{1, 1, 6, 5}, std::tuple{6, 5, 1, 1}}) {
    Canvas canvas(8, 6);
    canvas.SetBrushColour(kRed);
    canvas.Rectangle(x1, y1, x2, y2);
    EXPECT_EQ(Picture(canvas), expected) << x1 << "," << y1 << " to " << x2 << "," << y2;
  }
}

// The outer bounds stay at 6 x 6 and the pen takes two pixels from each side, which leaves 6 - 2 *
// 2 = 2 pixels of brush each way.
TEST(CanvasRectangle, WiderPenGrowsInward) {
  Canvas canvas(6, 6);
  canvas.SetBrushColour(kRed);
  canvas.SetPenWidth(2);
  canvas.Rectangle(0, 0, 6, 6);
  EXPECT_EQ(Picture(canvas),
            "######\n"
            "######\n"
            "##rr##\n"
            "##rr##\n"
            "######\n"
            "######\n");
}

// Clipping must cut the shape, not move its edges to the border. The first box spans -3 to 2, so
// only its right and bottom edges show, at column 2 and row 2. The second shows just its top left
// corner pixel.
TEST(CanvasRectangle, ClipsAtThePictureEdges) {
  Canvas canvas(5, 5);
  canvas.Rectangle(-3, -3, 3, 3);
  canvas.Rectangle(4, 4, 100000, 100000);
  EXPECT_EQ(Picture(canvas),
            "..#..\n"
            "..#..\n"
            "###..\n"
            ".....\n"
            "....#\n");
}

TEST(CanvasBlankPanel, LeavesWhiteInsideAOnePixelBlackFrame) {
  Canvas canvas(5, 4);
  // Lies inside the frame, so the expected picture holds only if the panel paints over what was
  // there.
  canvas.SetPixel(2, 1, kRed);  // an earlier drawing
  BlankPanel(canvas, 5, 4);
  EXPECT_EQ(Picture(canvas),
            "#####\n"
            "#...#\n"
            "#...#\n"
            "#####\n");
}

// Which pixel is left out depends on the direction: 1 to 5 draws columns 1 to 4, while 5 to 1
// draws columns 5 to 2.
TEST(CanvasLine, HorizontalAndVerticalLinesLeaveOutTheirEndPixel) {
  struct Case {
    const char* name;
    int x0, y0, x1, y1;
    const char* picture;
  };
  const Case cases[] = {
      {"rightward", 1, 1, 5, 1, ".......\n.####..\n.......\n.......\n"},
      {"leftward", 5, 1, 1, 1, ".......\n..####.\n.......\n.......\n"},
      {"downward", 1, 0, 1, 3, ".#.....\n.#.....\n.#.....\n.......\n"},
      {"upward", 1, 3, 1, 0, ".......\n.#.....\n.#.....\n.#.....\n"},
      {"a single point draws nothing", 2, 2, 2, 2, ".......\n.......\n.......\n.......\n"},
  };
  for (const Case& c : cases) {
    Canvas canvas(7, 4);
    canvas.MoveTo(c.x0, c.y0);
    canvas.LineTo(c.x1, c.y1);
    EXPECT_EQ(Picture(canvas), c.picture) << c.name;
  }
}

// Any line: its start pixel is drawn, its end pixel is not, it has one pixel per step of
// the longer direction, and each pixel touches the next.
TEST(CanvasLine, SlopedLinesAreConnectedAndOnePixelPerStep) {
  // Seen from 10,10 these give shallow, steep and exactly diagonal lines, with both signs of x and
  // y among them.
  const std::pair<int, int> ends[] = {{19, 7}, {7, 19}, {0, 19}, {19, 0}, {13, 13}, {3, 17}};
  for (auto [x1, y1] : ends) {
    for (bool reversed : {false, true}) {
      // Each line is also drawn from its far end, because swapping the ends changes which end
      // pixel is left out.
      const int ax = reversed ? x1 : 10, ay = reversed ? y1 : 10;
      const int bx = reversed ? 10 : x1, by = reversed ? 10 : y1;
      Canvas canvas(20, 20);
      canvas.MoveTo(ax, ay);
      canvas.LineTo(bx, by);
      std::set<std::pair<int, int>> drawn;
      for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
          if (canvas.Pixel(x, y) == kBlack) drawn.insert({x, y});
        }
      }
      const std::string name = std::to_string(ax) + "," + std::to_string(ay) + " to " +
                               std::to_string(bx) + "," + std::to_string(by);
      // One pixel per step with the end left out: 10,10 to 19,7 moves 9 across and 3 up, so 9
      // pixels.
      EXPECT_EQ(drawn.size(), static_cast<size_t>(std::max(std::abs(bx - ax), std::abs(by - ay))))
          << name;
      EXPECT_TRUE(drawn.count({ax, ay})) << name;
      EXPECT_FALSE(drawn.count({bx, by})) << name;
      for (auto [x, y] : drawn) {
        if (x == ax && y == ay) continue;
        bool touches = false;
        for (auto [u, v] : drawn) {
          // Corner contact counts as touching, as the pixels of a diagonal line meet only at
          // corners.
          if ((u != x || v != y) && std::abs(u - x) <= 1 && std::abs(v - y) <= 1) touches = true;
        }
        EXPECT_TRUE(touches) << name << " pixel " << x << "," << y;
      }
    }
  }
}

// The first segment leaves out 3,0, but the second starts there and draws it, so the corner has no
// gap. The last end, 3,3, stays white.
TEST(CanvasLine, PolylineContinuesFromTheLastEndAndFarPointsAreClipped) {
  Canvas canvas(6, 4);
  canvas.MoveTo(0, 0);
  canvas.LineTo(3, 0);
  canvas.LineTo(3, 3);
  canvas.MoveTo(0, 3);
  canvas.LineTo(-2000000000, 3);  // only its start pixel is inside
  canvas.MoveTo(-2000000000, 2);
  // The ends are 4,000,000,000 apart, more than a 32-bit int holds, so the length of the run must
  // not be computed in one. Row 2 must still be filled from edge to edge.
  canvas.LineTo(2000000000, 2);
  EXPECT_EQ(Picture(canvas),
            "####..\n"
            "...#..\n"
            "######\n"
            "#.....\n");
}

// The box covers pixels 1 to 6 each way. Only its four corner pixels stay white, and the outline
// closes diagonally around them.
TEST(CanvasEllipse, SixBySixCircleIsRoundOutlinedAndFilled) {
  Canvas canvas(8, 8);
  canvas.SetBrushColour(kRed);
  canvas.Ellipse(1, 1, 7, 7);
  EXPECT_EQ(Picture(canvas),
            "........\n"
            "..####..\n"
            ".#rrrr#.\n"
            ".#rrrr#.\n"
            ".#rrrr#.\n"
            ".#rrrr#.\n"
            "..####..\n"
            "........\n");
}

// A larger circle: within its box, symmetric under both mirrors and the diagonal, with
// an outline that closes around the brush.
TEST(CanvasEllipse, LargerCircleIsSymmetricAndClosed) {
  // An odd size gives the circle a single centre pixel. With a one pixel margin the box covers 1
  // to 23, its centre is 12, and the mirror of x is 24 - x, written below as kSize + 1 - x.
  constexpr int kSize = 23;
  Canvas canvas(kSize + 2, kSize + 2);
  canvas.SetBrushColour(kRed);
  canvas.Ellipse(1, 1, 1 + kSize, 1 + kSize);
  const std::string picture = Picture(canvas);
  for (int y = 0; y < kSize + 2; ++y) {
    for (int x = 0; x < kSize + 2; ++x) {
      const Colour c = canvas.Pixel(x, y);
      EXPECT_EQ(c, canvas.Pixel(kSize + 1 - x, y)) << x << "," << y;
      EXPECT_EQ(c, canvas.Pixel(x, kSize + 1 - y)) << x << "," << y;
      EXPECT_EQ(c, canvas.Pixel(y, x)) << x << "," << y;
      if (x == 0 || y == 0 || x == kSize + 1 || y == kSize + 1) {
        EXPECT_EQ(c, kWhite);
      }
      if (c == kRed) {  // brush never meets the white outside
        // Checks the four edge neighbours only. Brush and outside may meet at a corner, since a
        // one pixel outline can itself step diagonally.
        for (auto [u, v] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
          EXPECT_NE(canvas.Pixel(u, v), kWhite) << picture;
        }
      }
    }
  }
  EXPECT_EQ(canvas.Pixel(12, 1), kBlack);  // top of the circle reaches the box
  EXPECT_EQ(canvas.Pixel(12, 12), kRed);
}

// The first circle is again 6 x 6, moved so that only its lower right quarter shows; its shape
// must not change through clipping. The second starts at row 10 of a four row canvas, so it must
// leave no mark despite its width.
TEST(CanvasEllipse, PartlyOutsideIsClipped) {
  Canvas canvas(4, 4);
  canvas.Ellipse(-3, -3, 3, 3);
  canvas.Ellipse(-100000, 10, 100000, 20);  // wholly below
  EXPECT_EQ(Picture(canvas),
            "..#.\n"
            "..#.\n"
            "##..\n"
            "....\n");
}

TEST(CanvasPixel, OutsideReadsWhiteAndIgnoresWrites) {
  Canvas canvas(3, 2);
  canvas.SetPixel(1, 1, kBlue);
  // Each point lies just past one edge. In a buffer stored row by row, an unchecked write to 3,0
  // would land on 0,1, which the picture below would show.
  for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}}) {
    canvas.SetPixel(x, y, kRed);
    EXPECT_EQ(canvas.Pixel(x, y), kWhite);
  }
  EXPECT_EQ(Picture(canvas), "...\n.b.\n");
  EXPECT_EQ(canvas.Pixels().size(), 6u);
}

TEST(CanvasText, GoesToTheRendererWithFontAndBrushAsBackground) {
  // Declared before the canvas, which is given its address, so it is destroyed after the canvas.
  RecordingTextRenderer text;
  Canvas canvas(10, 10, &text);
  canvas.SetBrushColour(kBlue);
  canvas.SetFont(CanvasFont{"Tahoma", 8, kRed});
  canvas.TextOut(3, 4, "1.500");
  EXPECT_EQ(canvas.TextWidth("1.500"), 5 * RecordingTextRenderer::kCharWidth);
  // Measuring the width above records no call, so TextOut accounts for the single entry. The
  // assert guards the calls[0] reads that follow.
  ASSERT_EQ(text.calls.size(), 1u);
  EXPECT_EQ(text.calls[0].x, 3);
  EXPECT_EQ(text.calls[0].y, 4);
  EXPECT_EQ(text.calls[0].text, "1.500");
  EXPECT_EQ(text.calls[0].font.name, "Tahoma");
  EXPECT_EQ(text.calls[0].font.pointSize, 8);
  EXPECT_EQ(text.calls[0].font.colour, kRed);
  EXPECT_EQ(text.calls[0].background, kBlue);
}

// A canvas made without a renderer must accept text calls: measuring gives 0 and drawing leaves
// the pixels as they were.
TEST(CanvasText, WithoutRendererIsZeroWideAndNotDrawn) {
  Canvas canvas(4, 4);
  canvas.TextOut(0, 0, "abc");
  EXPECT_EQ(canvas.TextWidth("abc"), 0);
  EXPECT_EQ(Picture(canvas), "....\n....\n....\n....\n");
}

}  // namespace
}  // namespace quilmar
