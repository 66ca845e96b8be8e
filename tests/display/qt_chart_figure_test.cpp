// The report chart: a mark's label sits beside the mark where the curve does not run, so
// it never strikes through the line it names.
#include "display/qt_chart_figure.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>

#include <vector>

namespace quilmar {
namespace {

QImage Painted(const ChartFigure& chart) {
  QImage image(900, 500, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QFont font("DejaVu Sans");
  font.setPixelSize(16);
  painter.setFont(font);
  PaintChartFigure(painter, QRectF(image.rect()), chart);
  return image;
}

bool Bluish(QRgb pixel) { return qBlue(pixel) > qRed(pixel) + 60; }

TEST(ChartFigure, AMarksLabelCoversNoneOfTheCurve) {
  struct Case {
    const char* name;
    std::vector<double> y;
    bool yDownward;
  };
  // Curves that run through the places right of the mark, above and below it.
  const Case cases[] = {{"rising", {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, false},
                        {"rising, depth downward", {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, true},
                        {"peak", {0, 20, 40, 60, 80, 100, 80, 60, 40, 20, 0}, false}};
  for (const Case& c : cases) {
    ChartSeries curve;
    for (int i = 0; i <= 10; ++i) curve.x.push_back(10.0 * i);
    curve.y = c.y;
    ChartFigure chart{"t.txt: chart", "N*", "value", {curve}, {{50.0, c.y[5], ""}}, c.yDownward};
    const QImage plain = Painted(chart);
    chart.marks[0].label = "N* = 50, a long label of the mark";
    const QImage labelled = Painted(chart);
    int curvePixels = 0;
    int covered = 0;
    int changed = 0;
    for (int y = 0; y < plain.height(); ++y) {
      for (int x = 0; x < plain.width(); ++x) {
        changed += plain.pixel(x, y) != labelled.pixel(x, y);
        if (!Bluish(plain.pixel(x, y))) continue;
        ++curvePixels;
        covered += plain.pixel(x, y) != labelled.pixel(x, y);
      }
    }
    EXPECT_GT(curvePixels, 500) << c.name;
    EXPECT_GT(changed, 200) << c.name << ": the label is drawn";
    EXPECT_EQ(covered, 0) << c.name;
  }
}

}  // namespace
}  // namespace quilmar
