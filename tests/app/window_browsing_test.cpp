// Looking at a finished sweep in the window: another N* by Enter and by the arrows (with
// the step rule and the wrap), values read off the N charts and the image, and the
// current section saved and read back.
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/number_text.h"
#include "gridfile/surfer_grid.h"
#include "window_fixture.h"

using quilmar::testing::WindowFixture;
using quilmar::testing::WriteSmoothProfile;

namespace {

// Drives the window through finished sweeps of a small generated profile and checks what browsing,
// clicking, probing and saving do. Each test opens its own fixture, sweeps through
// SweepSmoothProfile, acts by key, mouse or button, and then compares the session, the widgets and
// the messages the scripted platform recorded. Most sweeps run from 1 to 39 by 5 and are expected
// to end showing N* 30. The charts then reach from 1 to 36, while browsing goes by multiples of 5,
// with 1 in place of 0.
constexpr int kPoints = 40;  // x = 0 .. 390 m; default h2 = 78 m
// Rounding to 15 significant digits is off by at most 5e-15 of the value, well inside this.
constexpr double kLabelRelTol = 1e-12;  // a value written with 15 significant digits

// Sweeps N* = first..last by step on the generated profile.
void SweepSmoothProfile(WindowFixture& fixture, const char* first, const char* last,
                        const char* step) {
  const std::string profile = WriteSmoothProfile(fixture.PathOf("line.txt"), kPoints);
  fixture.Open();
  fixture.LoadAndCalc(profile, first, last, step);
  QVERIFY(fixture.Session().ResultsReady);
  // Drops what loading and sweeping showed, so that a test finds only the messages its own steps
  // cause.
  fixture.platform.messages.clear();
}

// Replaces the whole text, so an empty string clears the field before Return is pressed.
void PressEnter(WindowFixture& fixture, const QString& text) {
  QLineEdit* edit = fixture.Edit("txt_uba");
  edit->setFocus(Qt::MouseFocusReason);
  edit->setText(text);
  QTest::keyClick(edit, Qt::Key_Return);
}

QToolButton* Arrow(WindowFixture& fixture, Qt::ArrowType type) {
  for (QToolButton* button : fixture.Arrows()->findChildren<QToolButton*>()) {
    if (button->arrowType() == type) return button;
  }
  // qFatal ends the program, so no return value is needed after it.
  qFatal("ud_uba has no such arrow");
}

// Entry 0 is a placeholder and is skipped. There must be at least one swept entry behind it, or
// the iterator read here would be the end.
double MinOf(const quilmar::GrowableSequence& values) {
  return *std::min_element(values.begin() + 1, values.end());
}
double MaxOf(const quilmar::GrowableSequence& values) {
  return *std::max_element(values.begin() + 1, values.end());
}

// "<prefix><number>": the number, or NaN when the text does not start with the prefix.
double NumberAfter(const QString& text, const QString& prefix) {
  // NaN makes the comparison in Near false, so a label with the wrong wording fails the test like
  // a wrong number.
  if (!text.startsWith(prefix)) return std::nan("");
  return quilmar::ParseDouble(text.mid(prefix.size()).toStdString(), '.').value_or(std::nan(""));
}

// Within the label's precision, taken relative to the chart's value range.
bool Near(double actual, double expected, double range) {
  // The range matters for values near zero: with expected 0 and a range of 50 the allowed error is
  // 5e-11, where a purely relative test would allow none.
  return std::fabs(actual - expected) <= kLabelRelTol * std::max(std::fabs(expected), range);
}

}  // namespace

class WindowBrowsingTest : public QObject {
  Q_OBJECT

 private slots:
  void EnterShowsTheSectionOfTheTypedN_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("messages");  // plain boxes, in order
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<int>("shownN");  // 30 (the sweep's) when nothing is computed
    QTest::newRow("multiple of the step") << "10" << QStringList{} << "10" << 10;
    // 12 holds the step 5 twice and becomes 10.
    QTest::newRow("brought down to the step") << "12" << QStringList{"N was corrected for step"} << "10" << 10;
    // 3 holds no whole step, and the result is 1 because 0 is no valid N*.
    QTest::newRow("below the step becomes 1") << "3" << QStringList{"N was corrected for step"} << "1" << 1;
    // A refused N* leaves the field showing the N* on show, whose grid Save writes.
    QTest::newRow("above the sweep") << "45" << QStringList{"N* must be between 1 and 39"} << "30" << 30;
    // 47 is first brought down to 45, which is still above 39, so both messages come, the
    // correction first.
    QTest::newRow("corrected, still above")
        << "47" << QStringList{"N was corrected for step", "N* must be between 1 and 39"} << "30" << 30;
    // 0 needs no correction for the step, so only the range message comes.
    QTest::newRow("zero") << "0" << QStringList{"N* must be between 1 and 39"} << "30" << 30;
    QTest::newRow("negative, not corrected") << "-7" << QStringList{"N* must be between 1 and 39"} << "30" << 30;
    QTest::newRow("empty does nothing") << "" << QStringList{} << "" << 30;
  }
  void EnterShowsTheSectionOfTheTypedN() {
    QFETCH(QString, typed);
    QFETCH(QStringList, messages);
    QFETCH(QString, textAfter);
    QFETCH(int, shownN);
    WindowFixture fixture;
    SweepSmoothProfile(fixture, "1", "39", "5");
    QCOMPARE(fixture.Session().NCurrent, 30);
    // A copy of the pixels, so that drawing the next section cannot change what is compared later.
    const std::vector<quilmar::Colour> before = fixture.Panel("img_uba")->Picture().Pixels();
    // The sweep may have shown the hourglass already, so only the difference is checked below.
    const int busyBefore = fixture.platform.busyShown;

    PressEnter(fixture, typed);

    std::vector<std::string> expected;
    for (const QString& m : messages) expected.push_back(m.toStdString());
    // Compares the whole list, so a message too many or in the wrong order fails as well.
    QCOMPARE(fixture.platform.Texts(), expected);
    for (const auto& message : fixture.platform.messages) QCOMPARE(message.caption, std::string());
    QCOMPARE(fixture.Text("txt_uba"), textAfter);
    QCOMPARE(fixture.Session().NCurrent, shownN);
    // Rows that expect 30 are refused or do nothing, and must leave the arrows and the image as
    // they were.
    if (shownN != 30) {
      QCOMPARE(fixture.Arrows()->Position(), shownN);
      QVERIFY(fixture.Panel("img_uba")->Picture().Pixels() != before);
      // One more push and a depth of 0 mean that the hourglass was shown once and taken away
      // again.
      QCOMPARE(fixture.platform.busyShown, busyBefore + 1);
      QCOMPARE(fixture.platform.busyDepth, 0);
    } else {
      QCOMPARE(fixture.Arrows()->Position(), 30);
      QVERIFY(fixture.Panel("img_uba")->Picture().Pixels() == before);
    }
    QVERIFY(!fixture.Session().SuppressNavigatorEvents);
  }

  void EnterOnTextThatIsNoNumber() {
    WindowFixture fixture;
    SweepSmoothProfile(fixture, "1", "39", "5");
    PressEnter(fixture, "x");
    QCOMPARE(fixture.platform.Texts(), std::vector<std::string>{"x Is not a number"});
    // The message exists here, since the comparison above leaves the test unless there is exactly
    // one.
    QCOMPARE(fixture.platform.messages[0].caption, std::string("Error"));
    QCOMPARE(QApplication::focusWidget(), fixture.Edit("txt_uba"));
    QCOMPARE(fixture.Session().NCurrent, 30);
  }

  void ArrowsWrapAtBothEnds() {
    WindowFixture fixture;
    // With step 1 no typed N* is corrected, so 39 itself can be reached.
    SweepSmoothProfile(fixture, "1", "39", "1");
    PressEnter(fixture, "39");
    QCOMPARE(fixture.Session().NCurrent, 39);

    // Up from the last N* goes to the first, and Down from there goes back to 39.
    QTest::mouseClick(Arrow(fixture, Qt::UpArrow), Qt::LeftButton);
    QCOMPARE(fixture.Session().NCurrent, 1);
    QCOMPARE(fixture.Text("txt_uba"), QStringLiteral("1"));
    QCOMPARE(fixture.Arrows()->Position(), 1);

    QTest::mouseClick(Arrow(fixture, Qt::DownArrow), Qt::LeftButton);
    QCOMPARE(fixture.Session().NCurrent, 39);
    // A second Down is an ordinary step, which shows that the wrap left the arrows at 39.
    QTest::mouseClick(Arrow(fixture, Qt::DownArrow), Qt::LeftButton);
    QCOMPARE(fixture.Session().NCurrent, 38);
    QCOMPARE(fixture.Text("txt_uba"), QStringLiteral("38"));

    // The arrow keys in the field move nothing.
    fixture.Edit("txt_uba")->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(fixture.Edit("txt_uba"), Qt::Key_Up);
    QTest::keyClick(fixture.Edit("txt_uba"), Qt::Key_Down);
    QCOMPARE(fixture.Session().NCurrent, 38);
    QCOMPARE(fixture.Arrows()->Position(), 38);
    // Wrapping is silent: the range message belongs to typed numbers.
    QCOMPARE(fixture.platform.messages.size(), std::size_t{0});
  }

  // The arrows move by the sweep's step from where they stand.
  void ArrowsMoveByTheStep() {
    WindowFixture fixture;
    SweepSmoothProfile(fixture, "1", "39", "5");
    QTest::mouseClick(Arrow(fixture, Qt::UpArrow), Qt::LeftButton);
    QCOMPARE(fixture.Session().NCurrent, 35);
    QTest::mouseClick(Arrow(fixture, Qt::UpArrow), Qt::LeftButton);
    QCOMPARE(fixture.Session().NCurrent, 1);  // 40 is past the last N*
  }

  void ChartClickReadsTheAxesBack_data() {
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("atTop");  // the largest value of the chart, else the smallest
    QTest::newRow("Gn max, bottom left") << "img_gn" << QPoint(60, 180) << 1 << false;
    // The last swept N* is 1 + 7 * 5 = 36, since 41 would be past 39. Mouse y grows downwards, so
    // y = 20 is near the top of the chart.
    QTest::newRow("Gn max, top right") << "img_gn" << QPoint(270, 20) << 36 << true;
    // A click outside the plot still reads its nearest end, here N* 1.
    QTest::newRow("Gn max, left of the plot") << "img_gn" << QPoint(5, 180) << 1 << false;
    QTest::newRow("depth, bottom left") << "img_depth" << QPoint(60, 180) << 1 << false;
    QTest::newRow("depth, top right") << "img_depth" << QPoint(270, 20) << 36 << true;
  }
  void ChartClickReadsTheAxesBack() {
    QFETCH(QString, panel);
    QFETCH(QPoint, at);
    QFETCH(int, n);
    QFETCH(bool, atTop);
    WindowFixture fixture;
    SweepSmoothProfile(fixture, "1", "39", "5");
    const bool gn = panel == "img_gn";
    const quilmar::GrowableSequence& values =
        gn ? fixture.Session().GnMaxByN : fixture.Session().DepthOfGnMaxByN;
    QTest::mouseClick(fixture.Panel(panel.toLatin1().constData()), Qt::RightButton, {}, at);

    const QString prefix = "N = " + QString::number(n) +
                           (gn ? "    GnMax = " : "    Depth for GnMax = ");
    const QString text = fixture.Label("Label1")->text();
    const double value = NumberAfter(text, prefix);
    const double range = MaxOf(values) - MinOf(values);
    // On a flat chart the top and bottom rows would expect the same value, and the test would show
    // nothing.
    QVERIFY(range > 0);
    QVERIFY2(Near(value, atTop ? MaxOf(values) : MinOf(values), range), qPrintable(text));
  }

  void ProbeShowsDistanceHeightAndValue() {
    WindowFixture fixture;
    SweepSmoothProfile(fixture, "1", "39", "5");
    QWidget* image = fixture.Panel("img_uba");
    // The lower left corner of the picture, where the header's xlo and ylo apply. The label shows
    // them rounded down, so -77.5 would read as -78.
    QTest::mouseMove(image, QPoint(0, 199));
    const QString text = fixture.Label("lbl_xyz")->text();
    const quilmar::SurferGridHeader& h = fixture.Session().GridHeader;
    const QString expected = "X=" + QString::number(std::floor(h.xlo)) +
                             "     Z=" + QString::number(std::floor(h.ylo)) + "     V=";
    QVERIFY2(text.startsWith(expected), qPrintable(text));
    QVERIFY(std::isfinite(NumberAfter(text, expected)));

    // Above the picture the label keeps its text.
    QVERIFY(fixture.Session().RasterRows < 199);
    // The picture stands at the bottom of the panel and has fewer than 199 rows, so y = 0 lies
    // above it.
    QTest::mouseMove(image, QPoint(10, 0));
    QCOMPARE(fixture.Label("lbl_xyz")->text(), text);
  }

  void SavedGridReadsBackAsTheSessionHoldsIt() {
    WindowFixture fixture;
    SweepSmoothProfile(fixture, "1", "39", "5");
    // 12 is brought down to 10, which is why the file name below ends in 0010.
    PressEnter(fixture, "12");
    // Drops the correction message, leaving only the one from Save.
    fixture.platform.messages.clear();
    fixture.Button("btn_save")->click();

    const std::string name = fixture.PathOf("section_0010.grd");
    QCOMPARE(fixture.platform.Texts(), std::vector<std::string>{"Grid " + name + " saved OK"});
    quilmar::SurferGrid grid;
    std::string error;
    QVERIFY2(quilmar::ReadSurferGrid(name, grid, error), error.c_str());
    const quilmar::TngSession& session = fixture.Session();
    // Compares the bytes, so the header must come back exactly and not just within a tolerance.
    QCOMPARE(std::memcmp(&grid.header, &session.GridHeader, sizeof grid.header), 0);
    QCOMPARE(int{grid.header.nx}, kPoints);
    QCOMPARE(int{grid.header.ny}, session.DepthLevelCount);
    // Depth levels count from 1 at the top, so the last one is the grid's lowest z and level 1 its
    // highest.
    QCOMPARE(grid.header.ylo, session.DepthLevels[session.DepthLevelCount]);
    QCOMPARE(grid.header.yhi, session.DepthLevels[1]);
    for (int r = 0; r < grid.header.ny; ++r) {
      for (int c = 0; c < grid.header.nx; ++c) {
        // The file's values run row by row, while the session holds a column for each point. With
        // 40 points, row 2 and column 3 is value 2 * 40 + 3 = 83.
        const float stored = grid.values[static_cast<std::size_t>(r) * grid.header.nx + c];
        QCOMPARE(std::memcmp(&stored, &session.GridRows[c][r], sizeof stored), 0);
      }
    }
  }

  void SaveReportsAFileThatCannotBeOpened() {
    WindowFixture fixture;
    SweepSmoothProfile(fixture, "1", "39", "5");
    // The saved name gets the shown N* before its extension: line.grd becomes line_0030.grd.
    fixture.Edit("txt_grid")->setText("/no/such/folder/line.grd");
    fixture.Button("btn_save")->click();
    QCOMPARE(fixture.platform.Texts(),
             std::vector<std::string>{"Error by opening %s file: /no/such/folder/line_0030.grd"});
  }

  // A new load makes the old results no longer the profile's: nothing browses, probes or
  // saves them, although the controls are still enabled.
  void NothingActsOnResultsOfAnEarlierProfile() {
    WindowFixture fixture;
    SweepSmoothProfile(fixture, "1", "39", "5");
    // Loading the very same file counts as a new load too.
    fixture.Load(fixture.PathOf("line.txt"));
    QVERIFY(!fixture.Session().ResultsReady);
    // The controls must be enabled here, or the actions below would be stopped by the widgets and
    // not by the window's own check.
    QVERIFY(fixture.Edit("txt_uba")->isEnabled());

    PressEnter(fixture, "10");
    QTest::mouseClick(Arrow(fixture, Qt::UpArrow), Qt::LeftButton);
    QTest::mouseClick(fixture.Panel("img_gn"), Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(fixture.Panel("img_uba"), QPoint(5, 195));
    fixture.Button("btn_save")->click();

    // The load keeps the old N*, so this value alone does not tell that results are valid;
    // ResultsReady does.
    QCOMPARE(fixture.Session().NCurrent, 30);
    QCOMPARE(fixture.Label("Label1")->text(), QStringLiteral("N="));
    QCOMPARE(fixture.Label("lbl_xyz")->text(), QStringLiteral("X= Z= V="));
    // Nothing was cleared after the load, so the load itself must have been silent as well.
    QCOMPARE(fixture.platform.messages.size(), std::size_t{0});
    QVERIFY(quilmar::testing::ReadBytes(fixture.PathOf("section_0030.grd")).empty());
  }
};

// Makes the QApplication that the widgets need and runs the private slots; a slot ending in _data
// supplies the rows for the test of the same name.
QTEST_MAIN(WindowBrowsingTest)
#include "window_browsing_test.moc"
