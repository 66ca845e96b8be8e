// Section pictures at any size: true level depths, bilinear values and blanks, the
// window's colours and shading, and pictures of a part that match the whole.
#include "display/section_colours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "display/grid_image.h"
#include "section_fixture.h"

namespace quilmar {
namespace {

using testing_support::MakeSection;
using testing_support::SectionShape;

// Levels at the depths the sweep gives them: first level at `top`, `step` apart.
void SetLevels(TngSession& s, double top, double step) {
  s.DepthLevels.assign(static_cast<std::size_t>(s.DepthLevelCount) + 1, 0.0);
  for (int k = 1; k <= s.DepthLevelCount; ++k) s.DepthLevels[k] = -(top + (k - 1) * step);
  s.XMin = s.GridHeader.xlo;
  s.XMax = s.GridHeader.xhi;
}

// 31 points 10 m apart, 21 levels 10 m apart from 0 to 200 m.
const SectionShape kShape{31, 21, 0.0, 300.0, -200.0, 0.0};

// Node (point c, r levels above the deepest) of a field linear in x and depth.
auto Linear(double perX, double perDepth) {
  return [=](int c, int r) { return 1.0 + perX * (c * 10.0) + perDepth * ((20 - r) * 10.0); };
}

int Darkening(Colour c) { return 255 - std::max({RedOf(c), GreenOf(c), BlueOf(c)}); }

TEST(SectionColours, TheSectionStandsAtItsLevelsTrueDepthsNotAtTheHeadersRange) {
  TngSession s;
  MakeSection(s, {31, 21, 0.0, 300.0, -205.0, 0.0}, Linear(0, 0.001));  // h2 = 205 entered
  SetLevels(s, 0.0, 10.0);
  const SectionGridView section = SectionOfSession(s.Profile(), s.Section());
  ASSERT_TRUE(section.Usable());
  EXPECT_EQ(section.depthFirst, 0.0);
  EXPECT_EQ(section.depthLast, 200.0);
  EXPECT_EQ(section.xLast, 300.0);
  // A node reads back exactly; between nodes the value is bilinear.
  EXPECT_DOUBLE_EQ(SectionValueAt(section, 30.0, 50.0), s.GridRows[3][15]);
  constexpr double kFloatNodes = 1e-6;  // the nodes are single precision
  EXPECT_NEAR(SectionValueAt(section, 35.0, 55.0), 1.0 + 0.001 * 55.0, kFloatNodes);

  TngSession none;
  EXPECT_FALSE(SectionOfSession(none.Profile(), none.Section()).Usable());
}

TEST(SectionColours, OutsideTheSectionAndBesideABlankNodeThereIsNoValue) {
  TngSession s;
  MakeSection(s, kShape, [](int c, int r) { return c == 10 && r == 10 ? kBlankValue : 1.0; });
  SetLevels(s, 0.0, 10.0);
  const SectionGridView section = SectionOfSession(s.Profile(), s.Section());
  struct Case {
    double x, depth;
    bool hasValue;
  } cases[] = {{-0.1, 50, false}, {300.1, 50, false}, {150, -0.1, false}, {150, 200.1, false},
               {95, 95, false},   {105, 105, false},  {300, 200, true},   {0, 0, true},
               {85, 95, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(!std::isnan(SectionValueAt(section, c.x, c.depth)), c.hasValue) << c.x << "," << c.depth;
  }
  std::vector<Colour> pixels;
  RenderSectionColours(section, ShadingOfSection(section), {90, 110, 90, 110}, 4, 4, pixels);
  EXPECT_EQ(pixels[5], kWhite);  // (x 97.5, depth 97.5) touches the blank node
}

TEST(SectionColours, ALevelSectionHasTheWindowsColourOfTheMeanLitAt45Degrees) {
  TngSession s;
  MakeSection(s, kShape, [](int, int) { return 0.0; });
  SetLevels(s, 0.0, 10.0);
  const SectionGridView section = SectionOfSession(s.Profile(), s.Section());
  const SectionShading shading = ShadingOfSection(section);
  EXPECT_EQ(shading.deviation, 1.0);  // the floor of a zero spread
  std::vector<Colour> pixels;
  RenderSectionColours(section, shading, WholeSection(section), 60, 40, pixels);
  for (const Colour c : pixels) ASSERT_EQ(c, RgbColour(217, 195, 0));
  EXPECT_EQ(FlatFaceColour(21), RgbColour(217, 195, 0));
}

TEST(SectionColours, ClassesFollowTheWindowsRuleAroundTheMean) {
  const SectionShading shading{2.0, 0.5, 1.0};
  const double width = 0.066 * 0.5;
  struct Case {
    double value;
    int colourClass;
  } cases[] = {{2.0, 21},          {2.0 + 1e-9, 22},       {2.0 + 18.5 * width, 40},
               {1e30, 40},         {2.0 - 19.5 * width, 2}, {2.0 - 20.5 * width, 1},
               {std::nan(""), 1}};
  for (const Case& c : cases) EXPECT_EQ(SectionColourClass(c.value, shading), c.colourClass) << c.value;
  EXPECT_DOUBLE_EQ(SectionClassLowerBound(22, shading), 2.0);
}

// The shading takes its slopes over the window's pixel size, so a plane is shaded as
// the window shades it, whatever the figure's resolution.
TEST(SectionColours, APlaneIsShadedAsTheWindowShadesIt) {
  struct Case {
    double perX, perDepth;
  } cases[] = {{0.05, 0}, {-0.05, 0}, {0, 0.03}, {0, -0.08}, {0.04, -0.04}};
  for (const Case& c : cases) {
    TngSession s;
    MakeSection(s, kShape, Linear(c.perX, c.perDepth));
    SetLevels(s, 0.0, 10.0);
    RenderGridImage(s.Profile(), s.Section(), s.Image());
    const Colour window = s.ColourRaster[static_cast<std::size_t>(150) * s.ImageHeight + 100];

    const SectionGridView section = SectionOfSession(s.Profile(), s.Section());
    std::vector<Colour> pixels;
    RenderSectionColours(section, ShadingOfSection(section), WholeSection(section), 900, 600,
                         pixels);
    const Colour figure = pixels[static_cast<std::size_t>(300) * 900 + 450];
    constexpr int kOneShadeStep = 1;  // of 255: the figure and the window shade by their own code
    EXPECT_NEAR(Darkening(figure), Darkening(window), kOneShadeStep) << c.perX << "," << c.perDepth;
  }
  // Facing the light (rising away from it) is lighter than facing away.
  TngSession towards;
  MakeSection(towards, kShape, Linear(-0.05, 0));
  SetLevels(towards, 0.0, 10.0);
  TngSession away;
  MakeSection(away, kShape, Linear(0.05, 0));
  SetLevels(away, 0.0, 10.0);
  std::vector<Colour> lit, dark;
  for (auto [session, pixels] : {std::pair{&towards, &lit}, std::pair{&away, &dark}}) {
    const SectionGridView section = SectionOfSession(session->Profile(), session->Section());
    RenderSectionColours(section, ShadingOfSection(section), WholeSection(section), 30, 20,
                         *pixels);
  }
  EXPECT_LT(Darkening(lit[210]), Darkening(dark[210]));
}

// A zoomed view must show the same colours as the whole picture at that scale.
TEST(SectionColours, APartDrawnAloneMatchesThatPartOfTheWhole) {
  TngSession s;
  MakeSection(s, kShape, [](int c, int r) { return std::sin(c * 0.4) * std::cos(r * 0.3) + 2.0; });
  SetLevels(s, 0.0, 10.0);
  const SectionGridView section = SectionOfSession(s.Profile(), s.Section());
  const SectionShading shading = ShadingOfSection(section);
  std::vector<Colour> whole, part;
  RenderSectionColours(section, shading, WholeSection(section), 300, 200, whole);
  RenderSectionColours(section, shading, {100, 200, 50, 150}, 100, 100, part);
  for (int j = 0; j < 100; ++j) {
    for (int i = 0; i < 100; ++i) {
      ASSERT_EQ(part[static_cast<std::size_t>(j) * 100 + i],
                whole[static_cast<std::size_t>(j + 50) * 300 + i + 100])
          << i << "," << j;
    }
  }
}

}  // namespace
}  // namespace quilmar
