// The section image: resampling, proportions, colour classes, shading, the white edges,
// the untouched outer ring, and bad sections that must leave the picture white.
#include "display/grid_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "canvas_pictures.h"
#include "section_fixture.h"

namespace quilmar {
namespace {

using testing_support::kRed;
using testing_support::MakeSection;
using testing_support::SectionShape;

constexpr double kSampleTol = 1e-12;  // relative, bilinear reproduction of a bilinear field
constexpr int kH = 200;

Colour RasterColour(const SectionRaster& s, int column, int row) {
  return s.ColourRaster[static_cast<std::size_t>(column) * s.ImageHeight + row];
}

bool AllWhite(const SectionRaster& s) {
  for (Colour c : s.ColourRaster) {
    if (c != kWhite) return false;
  }
  return true;
}

// 310 m wide (31 nodes 10 m apart, one spacing beyond the grid) by 206.7 m deep: 1.5 : 1.
const SectionShape kOneAndAHalf{31, 31, 0.0, 300.0, -200.0, 0.0};

TEST(GridImage, AllZeroSectionIsOneShadedColourWithWhiteLastRowColumnAndUntouchedRing) {
  TngSession s;
  MakeSection(s, kOneAndAHalf, [](int, int) { return 0.0; });
  RenderGridImage(s.Profile(), s.Section(), s.Image());
  EXPECT_EQ(s.RasterMean, 0.0);
  EXPECT_EQ(s.RasterDeviation, 1.0);  // the floor of a zero deviation
  const int columns = s.RasterColumns;
  const int rows = s.RasterRows;
  ASSERT_GE(columns, 299);
  ASSERT_GE(rows, 199);

  const Colour shadedMean = RgbColour(217, 195, 0);  // class 21 lit at 45 deg
  for (int c = 0; c < s.ImageWidth; ++c) {
    for (int r = 0; r < kH; ++r) {
      const bool coloured = c <= columns - 2 && r <= rows - 2;
      ASSERT_EQ(RasterColour(s, c, r), coloured ? shadedMean : kWhite) << c << "," << r;
    }
  }

  Canvas canvas(300, kH);
  BlankPanel(canvas, 300, kH);
  PaintGridImage(s, canvas);
  for (int x = 0; x < 300; ++x) {
    for (int y = 0; y < kH; ++y) {
      const bool ring = x == 0 || y == 0 || x == 299 || y == kH - 1;
      const int row = kH - 1 - y;  // raster rows count from the bottom
      const Colour expected = ring                                       ? kBlack
                              : (x <= columns - 2 && row <= rows - 2) ? shadedMean
                                                                      : kWhite;
      ASSERT_EQ(canvas.Pixel(x, y), expected) << x << "," << y;
    }
  }
}

TEST(GridImage, RasterKeepsTheSectionsProportions) {
  struct Case {
    const char* name;
    SectionShape shape;
    int minColumns, maxColumns, minRows, maxRows;
  };
  const Case cases[] = {
      {"one and a half times as wide as deep", kOneAndAHalf, 299, 300, 199, 200},
      {"wide and shallow", {31, 5, 0.0, 3000.0, -400.0, 0.0}, 299, 300, 48, 48},
      {"narrow and deep", {11, 21, 0.0, 100.0, -400.0, 0.0}, 52, 52, 199, 200},
  };
  for (const Case& c : cases) {
    TngSession s;
    MakeSection(s, c.shape, [](int col, int row) { return col + row; });
    RenderGridImage(s.Profile(), s.Section(), s.Image());
    const double dx = (c.shape.xhi - c.shape.xlo) / (c.shape.nx - 1);
    const double dz = (c.shape.yhi - c.shape.ylo) / (c.shape.ny - 1);
    EXPECT_DOUBLE_EQ(s.PixelSize, std::max(c.shape.nx * dx / 300, c.shape.ny * dz / kH)) << c.name;
    EXPECT_GE(s.RasterColumns, c.minColumns) << c.name;
    EXPECT_LE(s.RasterColumns, c.maxColumns) << c.name;
    EXPECT_GE(s.RasterRows, c.minRows) << c.name;
    EXPECT_LE(s.RasterRows, c.maxRows) << c.name;
  }
}

TEST(GridImage, WideShallowSectionOccupiesOnlyTheBottomOfThePanel) {
  TngSession s;
  MakeSection(s, {31, 5, 0.0, 3000.0, -400.0, 0.0}, [](int c, int r) { return c * r; });
  RenderGridImage(s.Profile(), s.Section(), s.Image());
  Canvas canvas(300, kH);
  BlankPanel(canvas, 300, kH);
  PaintGridImage(s, canvas);
  const int topOfPicture = kH - 1 - (s.RasterRows - 2);
  for (int y = 1; y < topOfPicture; ++y) {
    for (int x = 1; x < 299; ++x) ASSERT_EQ(canvas.Pixel(x, y), kWhite) << x << "," << y;
  }
  EXPECT_NE(canvas.Pixel(150, topOfPicture), kWhite);
  EXPECT_NE(canvas.Pixel(150, kH - 2), kWhite);
}

// Gn growing with depth: the deepest part is at the bottom of the panel, in the highest
// class (pink-red: red equals blue, green 96 below), the shallowest on top in class 1.
TEST(GridImage, DepthGrowsDownward) {
  TngSession s;
  MakeSection(s, kOneAndAHalf, [](int, int r) { return 30.0 - r; });
  RenderGridImage(s.Profile(), s.Section(), s.Image());
  Canvas canvas(300, kH);
  PaintGridImage(s, canvas);
  const Colour bottom = canvas.Pixel(150, kH - 2);
  const Colour top = canvas.Pixel(150, kH - 1 - (s.RasterRows - 2));
  EXPECT_EQ(RedOf(bottom), BlueOf(bottom));
  EXPECT_EQ(RedOf(bottom) - GreenOf(bottom), 96);
  EXPECT_EQ(RedOf(top), 0);
  EXPECT_EQ(GreenOf(top), 0);
  EXPECT_GT(BlueOf(top), 0);
}

// A 3 x 3 raster of one value v, flat (darkening 38), with mean 10 and deviation 2: the
// class width is 0.132.
TEST(ColourRaster, ClassesAroundTheMean) {
  constexpr double kMean = 10.0;
  constexpr double kWidth = 0.066 * 2.0;
  struct Case {
    const char* name;
    double value;
    Colour colour;  // the class's colour less 38
  };
  const Case cases[] = {
      {"at the mean: class 21", kMean, RgbColour(217, 195, 0)},
      {"just below the mean: class 21", kMean - 1e-5, RgbColour(217, 195, 0)},
      {"just above the mean: class 22", kMean + 1e-5, RgbColour(217, 174, 0)},
      {"18.5 widths above: class 40", kMean + 18.5 * kWidth, RgbColour(217, 121, 217)},
      {"30 widths above: class 40", kMean + 30 * kWidth, RgbColour(217, 121, 217)},
      {"19.5 widths below: class 2", kMean - 19.5 * kWidth, RgbColour(0, 47, 217)},
      {"20.5 widths below: class 1", kMean - 20.5 * kWidth, RgbColour(0, 0, 217)},
      {"30 widths below: class 1", kMean - 30 * kWidth, RgbColour(0, 0, 217)},
      {"blank", 2e37, kWhite},
  };
  for (const Case& c : cases) {
    TngSession s;
    SetSessionStartValues(s, 300, kH);
    s.Raster.fill(1e38f);
    for (int col = 0; col < 3; ++col) {
      for (int row = 0; row < 3; ++row) s.Raster[col * kH + row] = static_cast<float>(c.value);
    }
    s.RasterColumns = 3;
    s.RasterRows = 3;
    s.RasterMean = kMean;
    s.RasterDeviation = 2.0;
    BuildColourRaster(s);
    EXPECT_EQ(RasterColour(s, 0, 0), c.colour) << c.name;
    EXPECT_EQ(RasterColour(s, 0, 1), c.colour) << c.name << ": the top row takes the shade below";
    EXPECT_EQ(RasterColour(s, 1, 0), c.colour) << c.name << ": the right column is a copy";
    EXPECT_EQ(RasterColour(s, 2, 0), kWhite) << c.name << ": last column";
    EXPECT_EQ(RasterColour(s, 0, 2), kWhite) << c.name << ": last row";
  }
}

// Planes of 3 x 4 pixels in class 21 (a deviation so large that every value lies within
// one class width below the mean), lit from the upper right at 45 deg: the colour is (255, 233, 0) less the
// darkening 128 - floor(shade / 2).
TEST(ColourRaster, ShadingFromTheUpperRight) {
  const double kFacing = std::sqrt(0.5);  // fall per pixel that turns the normal to the light
  struct Case {
    const char* name;
    double fallRight;  // value drop to the next column
    double fallUp;     // value drop to the next row up
    Colour colour;
  };
  const Case cases[] = {
      {"flat: shade 180", 0, 0, RgbColour(217, 195, 0)},
      {"facing the light: shade 255", kFacing, kFacing, RgbColour(254, 232, 0)},
      {"turned away: shade 0", -50, -50, RgbColour(127, 105, 0)},
      {"falling to the left: shade 37", -1, 0, RgbColour(145, 123, 0)},
      {"falling downward: shade 37", 0, -1, RgbColour(145, 123, 0)},
  };
  for (const Case& c : cases) {
    TngSession s;
    SetSessionStartValues(s, 300, kH);
    s.Raster.fill(1e38f);
    for (int col = 0; col < 4; ++col) {
      for (int row = 0; row < 5; ++row) {
        s.Raster[col * kH + row] = static_cast<float>(-c.fallRight * col - c.fallUp * row);
      }
    }
    s.RasterColumns = 4;
    s.RasterRows = 5;
    s.RasterMean = 1000.0;  // every value within one class width below it
    s.RasterDeviation = 1e6;
    BuildColourRaster(s);
    for (int col = 0; col <= 2; ++col) {
      for (int row = 0; row <= 3; ++row) {
        EXPECT_EQ(RasterColour(s, col, row), c.colour) << c.name << " " << col << "," << row;
      }
    }
  }
}

// The second-last row takes the shade of the row below it and the second-last column
// is a copy of its left neighbour, whatever their own values are.
TEST(ColourRaster, SecondLastRowAndColumnAreCopies) {
  TngSession s;
  SetSessionStartValues(s, 300, kH);
  s.Raster.fill(1e38f);
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 5; ++row) {
      s.Raster[col * kH + row] = (row == 4 ? 5.0f : 0.0f) + (col == 2 ? 1.0f : 0.0f);
    }
  }
  s.RasterColumns = 4;
  s.RasterRows = 5;
  s.RasterMean = 0.0;
  s.RasterDeviation = 1e6;
  BuildColourRaster(s);
  const Colour flat = RgbColour(217, 195, 0);
  const Colour beforeARise = RgbColour(145, 123, 0);  // column 1 rises into column 2
  const Colour expected[4][5] = {{flat, flat, flat, flat, kWhite},
                                 {beforeARise, beforeARise, beforeARise, beforeARise, kWhite},
                                 {beforeARise, beforeARise, beforeARise, beforeARise, kWhite},
                                 {kWhite, kWhite, kWhite, kWhite, kWhite}};
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 5; ++row) {
      EXPECT_EQ(RasterColour(s, col, row), expected[col][row]) << col << "," << row;
    }
  }
}

// f(x, z) = 3 + 2x + 0.5z + 0.25xz on nodes x = 10, 14, ..., 30 and z = -20, -18, ..., -12:
// bilinear, so every cell's surface, extended or not, reproduces it.
double Bilinear(double x, double z) { return 3 + 2 * x + 0.5 * z + 0.25 * x * z; }
const SectionShape kSmall{6, 5, 10.0, 30.0, -20.0, -12.0};

TEST(SampleGrid, ReproducesABilinearFieldInsideAndBeyondTheGrid) {
  TngSession s;
  MakeSection(s, kSmall, [](int c, int r) { return Bilinear(10 + 4 * c, -20 + 2 * r); });
  struct Case {
    const char* name;
    double x, z;
  };
  const Case cases[] = {
      {"first node", 10, -20},           {"last node", 30, -12},
      {"inner node", 18, -16},           {"inside a cell", 17.3, -15.1},
      {"one spacing west", 6, -16},      {"far east", 41, -14},
      {"one level below", 12, -22},      {"above the top", 20, -5},
      {"outside a corner", 2, -30},
  };
  for (const Case& c : cases) {
    const double expected = Bilinear(c.x, c.z);
    EXPECT_NEAR(SampleGrid(s.Profile(), s.Section(), c.x, c.z), expected,
                kSampleTol * std::fabs(expected) + 1e-12)
        << c.name;
  }
}

TEST(SampleGrid, OneSpacingWestExtrapolatesTheFirstCell) {
  TngSession s;
  MakeSection(s, kSmall, [](int c, int r) { return (c * 7 + r * 3) % 5 + 0.5 * c * c; });
  const double a00 = s.GridRows[0][2];
  const double a10 = s.GridRows[1][2];
  EXPECT_DOUBLE_EQ(SampleGrid(s.Profile(), s.Section(), 10 - 4, -16),
                   2 * a00 - a10);  // tx = -1 at level 2
  EXPECT_DOUBLE_EQ(SampleGrid(s.Profile(), s.Section(), 14, -16), a10);
}

TEST(SampleGrid, BlankNodeCountsAs1e38) {
  TngSession s;
  MakeSection(s, kSmall, [](int c, int r) { return c == 2 && r == 2 ? kBlankValue : 1.0; });
  EXPECT_EQ(SampleGrid(s.Profile(), s.Section(), 18, -16), 1e38);
  constexpr double kRoundingOf1e38 = 1e24;  // a double's last bits at that size
  EXPECT_NEAR(SampleGrid(s.Profile(), s.Section(), 17, -16), 0.75 * 1e38 + 0.25, kRoundingOf1e38);
}

// Around a blank node the pixels come out white; next to them the node's small weight
// still lifts the values into higher classes or shades them; everywhere else the section keeps its own
// flat colour (class 21: the few blank pixels lift the mean by less than a class width).
TEST(GridImage, BlankNodeDisturbsOnlyItsNeighbourhood) {
  TngSession s;
  MakeSection(s, {101, 101, 0.0, 1000.0, -1000.0, 0.0},
              [](int c, int r) { return c == 50 && r == 50 ? kBlankValue : 1.0; });
  RenderGridImage(s.Profile(), s.Section(), s.Image());
  ASSERT_EQ(s.PixelSize, 5.05);
  const int nodePixel = 97;  // (500 - 10) / 5.05, across and up
  constexpr int kNear = 4;   // pixels: about two node spacings
  const Colour flat = RgbColour(217, 195, 0);
  int white = 0;
  int lifted = 0;
  for (int c = 0; c <= s.RasterColumns - 2; ++c) {
    for (int r = 0; r <= s.RasterRows - 2; ++r) {
      const Colour colour = RasterColour(s, c, r);
      const bool near = std::abs(c - nodePixel) <= kNear && std::abs(r - nodePixel) <= kNear;
      if (s.Raster[c * kH + r] >= 1e37) {
        EXPECT_EQ(colour, kWhite) << c << "," << r;
      }
      if (!near) {
        ASSERT_EQ(colour, flat) << c << "," << r;
      } else if (colour == kWhite) {
        ++white;
      } else if (colour != flat) {
        ++lifted;  // a higher class, or shaded by the steep rise beside it
      }
    }
  }
  EXPECT_EQ(RasterColour(s, nodePixel, nodePixel), kWhite);
  EXPECT_GT(white, 0);
  EXPECT_GT(lifted, 0);
}

// Sessions that break the renderer's preconditions: nothing is sampled, the picture
// stays white, and nothing outside the buffers is read or written.
TEST(GridImage, BadSectionsLeaveThePictureWhite) {
  struct Case {
    const char* name;
    void (*spoil)(TngSession&);
  };
  const Case cases[] = {
      {"one point", [](TngSession& s) { s.PointCount = 1; s.GridHeader.nx = 1; }},
      {"one level", [](TngSession& s) { s.DepthLevelCount = 1; s.GridHeader.ny = 1; }},
      {"no grid table", [](TngSession& s) { s.GridRows.clear(); }},
      {"grid table shorter than the points", [](TngSession& s) { s.PointCount = 40; }},
      {"image taller than the buffers",
       [](TngSession& s) { s.ImageWidth = 200; s.ImageHeight = 300; }},
      {"image beyond the rasters", [](TngSession& s) { s.ImageWidth = 400; }},
      {"no image", [](TngSession& s) { s.ImageWidth = 0; }},
      {"no extent", [](TngSession& s) { s.GridHeader.xhi = 0; s.GridHeader.yhi = -200; }},
      {"NaN extent",
       [](TngSession& s) { s.GridHeader.xhi = std::numeric_limits<double>::quiet_NaN(); }},
  };
  for (const Case& c : cases) {
    TngSession s;
    MakeSection(s, kOneAndAHalf, [](int col, int row) { return col * row; });
    c.spoil(s);
    RenderGridImage(s.Profile(), s.Section(), s.Image());
    EXPECT_TRUE(AllWhite(s)) << c.name;
    Canvas canvas(300, kH);
    canvas.SetPixel(150, 100, kRed);
    PaintGridImage(s, canvas);
    const Colour painted = canvas.Pixel(150, 100);
    EXPECT_TRUE(painted == kWhite || painted == kRed) << c.name;
  }
}

TEST(SampleGrid, UnusableSectionReadsBlank) {
  TngSession s;
  MakeSection(s, kSmall, [](int, int) { return 2.0; });
  s.GridRows.clear();
  EXPECT_EQ(SampleGrid(s.Profile(), s.Section(), 12, -14), 1e38);
  TngSession none;
  EXPECT_EQ(SampleGrid(none.Profile(), none.Section(), 0, 0), 1e38);
}

}  // namespace
}  // namespace quilmar
