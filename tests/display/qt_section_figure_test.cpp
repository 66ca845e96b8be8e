// The section figure: the plot keeps the section's proportions and fills a figure sized
// for it, points map to metres and back, and the painted figure shows the section, its
// colour bar and its marks where they belong.
#include "display/qt_section_figure.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QSvgRenderer>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "section_fixture.h"

namespace quilmar {
namespace {

// Layouts and mappings in pixels, computed in doubles: equal but for rounding.
constexpr double kLayoutRounding = 1e-9;

using testing_support::MakeSection;

struct Figure {
  TngSession session;
  SectionGridView section;
  SectionShading shading;
  SectionFigureOptions options;
};

// 101 points over 1000 m, 41 levels down to 200 m: five times as wide as deep.
void MakeFigure(Figure& f) {
  MakeSection(f.session, {101, 41, 0.0, 1000.0, -200.0, 0.0},
              [](int c, int r) { return 1.0 + std::exp(-((c - 50) * (c - 50) + (r - 20) * (r - 20)) / 50.0); });
  f.session.DepthLevels.assign(42, 0.0);
  for (int k = 1; k <= 41; ++k) f.session.DepthLevels[k] = -(k - 1) * 5.0;
  f.session.XMin = 0;
  f.session.XMax = 1000;
  f.section = SectionOfSession(f.session.Profile(), f.session.Section());
  f.shading = ShadingOfSection(f.section);
  f.options.window = WholeSection(f.section);
  f.options.title = "cylinder.txt, N* = 40";
  f.options.marks = {{500.0, 100.0, "N* = 40"}};
}

QFont FigureFont() {
  QFont font("DejaVu Sans");
  font.setPixelSize(14);
  return font;
}

TEST(SectionFigure, AFigureSizedForTheSectionIsFilledByItInTrueProportionOrExaggerated) {
  Figure f;
  MakeFigure(f);
  QImage probe(10, 10, QImage::Format_RGB32);
  const QFontMetricsF metrics(FigureFont(), &probe);
  for (const double exaggeration : {1.0, 2.5}) {
    f.options.verticalExaggeration = exaggeration;
    const double height = SectionFigureHeightFor(900, f.options, metrics);
    const SectionFigureLayout layout =
        LayOutSectionFigure(QRectF(0, 0, 900, height), f.options, metrics);
    EXPECT_NEAR(layout.plot.height() / layout.plot.width(), 0.2 * exaggeration, kLayoutRounding);
    // No blank band: the plot takes all the width that the depth axis and the bar leave.
    EXPECT_NEAR(LayOutSectionFigure(QRectF(0, 0, 900, height + 300), f.options, metrics).plot.width(),
                layout.plot.width(), kLayoutRounding);
    EXPECT_GT(layout.plot.width(), 600);
    EXPECT_GT(layout.colourBar.left(), layout.plot.right());
    EXPECT_LE(layout.colourBar.right(), 900);
  }
  // Without proportions the plot fills whatever it is given.
  f.options.verticalExaggeration = 0;
  const SectionFigureLayout filled = LayOutSectionFigure(QRectF(0, 0, 900, 700), f.options, metrics);
  EXPECT_GT(filled.plot.height(), 500);
}

TEST(SectionFigure, PlotPointsMapToMetresAndBack) {
  Figure f;
  MakeFigure(f);
  f.options.window = {200, 400, 50, 150};  // a zoomed view
  f.options.verticalExaggeration = 0;
  QImage probe(10, 10, QImage::Format_RGB32);
  const SectionFigureLayout layout =
      LayOutSectionFigure(QRectF(0, 0, 800, 600), f.options, QFontMetricsF(FigureFont(), &probe));
  EXPECT_EQ(layout.ToPlot(200, 50), layout.plot.topLeft());
  EXPECT_EQ(layout.ToPlot(400, 150), layout.plot.bottomRight());
  const auto back = layout.FromPlot(layout.ToPlot(321.0, 77.0));
  ASSERT_TRUE(back);
  EXPECT_NEAR(back->first, 321.0, kLayoutRounding);
  EXPECT_NEAR(back->second, 77.0, kLayoutRounding);
  EXPECT_FALSE(layout.FromPlot(layout.plot.topLeft() - QPointF(1, 0)));
}

TEST(SectionFigure, ThePaintedFigureShowsTheSectionItsColourBarAndTheMark) {
  Figure f;
  MakeFigure(f);
  f.options.verticalExaggeration = 2;
  QImage image(900, 10, QImage::Format_RGB32);
  const QFontMetricsF metrics(FigureFont(), &image);
  image = QImage(900, static_cast<int>(SectionFigureHeightFor(900, f.options, metrics)),
                 QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(FigureFont());
  PaintSectionFigure(painter, QRectF(image.rect()), f.section, f.shading, f.options);
  painter.end();
  if (const char* keep = std::getenv("QUILMAR_KEEP_FIGURE")) image.save(keep);
  const SectionFigureLayout layout = LayOutSectionFigure(QRectF(image.rect()), f.options, metrics);

  // Every row of the plot is coloured from edge to edge (a point's width in from the frame).
  const QRect inner = layout.plot.toAlignedRect().adjusted(4, 4, -4, -4);
  int white = 0;
  for (int y = inner.top(); y <= inner.bottom(); y += 7) {
    for (int x = inner.left(); x <= inner.right(); x += 7) {
      const bool nearMark = std::hypot(x - layout.ToPlot(500, 100).x(), y - layout.ToPlot(500, 100).y()) <
                            6 * metrics.height();
      white += !nearMark && image.pixel(x, y) == qRgb(255, 255, 255);
    }
  }
  EXPECT_EQ(white, 0);
  // The mark's ring is black or white over the section at its radius, left of the centre.
  const QPointF mark = layout.ToPlot(500, 100);
  const QRgb ring = image.pixel(static_cast<int>(mark.x() - 0.45 * metrics.height()), static_cast<int>(mark.y()));
  EXPECT_TRUE(qGray(ring) < 60 || qGray(ring) > 200) << std::hex << ring;
  // The colour bar runs from the lowest class at the bottom to the highest at the top.
  const int barX = static_cast<int>(layout.colourBar.center().x());
  const QColor bottom = image.pixelColor(barX, static_cast<int>(layout.colourBar.bottom() - 3));
  const QColor top = image.pixelColor(barX, static_cast<int>(layout.colourBar.top() + 3));
  EXPECT_GT(bottom.blue(), bottom.red());
  EXPECT_GT(top.red(), top.green());
}

// Marks crowded at the plot's edges, with labels too long to fit beside them, stay inside
// the plot with their labels: outside it the figure is the figure without marks. Painted
// on an image, and as SVG (which keeps no clipping) drawn back onto one.
TEST(SectionFigure, MarksAndLabelsAtTheEdgesStayInsideThePlot) {
  Figure f;
  MakeFigure(f);
  QImage probe(10, 10, QImage::Format_RGB32);
  const QFontMetricsF metrics(FigureFont(), &probe);
  const QSize size(900, static_cast<int>(SectionFigureHeightFor(900, f.options, metrics)));
  const auto paint = [&](const std::vector<SectionMark>& marks, bool svg) {
    f.options.marks = marks;
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter onImage(&image);
    if (!svg) {
      onImage.setFont(FigureFont());
      PaintSectionFigure(onImage, QRectF(image.rect()), f.section, f.shading, f.options);
      return image;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    QPainter onSvg(&generator);
    onSvg.setFont(FigureFont());
    PaintSectionFigure(onSvg, QRectF(QPointF(0, 0), QSizeF(size)), f.section, f.shading, f.options);
    onSvg.end();
    QSvgRenderer(bytes).render(&onImage);
    return image;
  };
  const std::vector<SectionMark> crowded{
      {0.0, 0.0, "pick (N* = 12): 0 m, on the first point"},
      {30.0, 2.0, "Gn max 9.969"},
      {990.0, 1.0, "inside pick (N* = 40): 1 m, by the last point"},
      {1000.0, 200.0, "deepest and last", 150.0, 260.0}};
  const QRect plot = LayOutSectionFigure(QRectF(QPointF(0, 0), QSizeF(size)), f.options, metrics)
                         .plot.toAlignedRect();
  for (const bool svg : {false, true}) {
    const QImage plain = paint({}, svg);
    const QImage marked = paint(crowded, svg);
    int changed = 0;
    for (int y = 0; y < plain.height(); ++y) {
      for (int x = 0; x < plain.width(); ++x) {
        if (!plot.contains(x, y)) changed += plain.pixel(x, y) != marked.pixel(x, y);
      }
    }
    EXPECT_EQ(changed, 0) << (svg ? "SVG" : "image");
  }
}

}  // namespace
}  // namespace quilmar
