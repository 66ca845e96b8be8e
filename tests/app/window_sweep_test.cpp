// "Calc" in the window: a sweep that completes and draws all four panels, the busy state
// while it runs, Stop answered No and Yes from inside the sweep's event pump, the
// controls that must not act before the sweep has returned, and every refusal.
#include <QTest>

#include <cmath>
#include <string>
#include <vector>

#include "window_fixture.h"

using quilmar::testing::InsideIsWhite;
using quilmar::testing::IsBlankPanel;
using quilmar::testing::RealProfile;
using quilmar::testing::WindowFixture;
using quilmar::testing::WriteSmoothProfile;

namespace {

constexpr int kPoints = 40;  // x = 0 .. 390 m; default h2 = 78 m, nine levels

struct BusyState {
  bool calcEnabled;
  bool exitShown;
  bool stopShown;
  bool browsingEnabled;  // txt_uba and ud_uba
  bool saveEnabled;
  bool othersEnabled;    // Load data, the pickers and the parameter fields

  bool operator==(const BusyState&) const = default;
};

BusyState StateOf(WindowFixture& fixture) {
  bool others = true;
  for (const char* name : {"btn_load", "btn_data", "btn_out"}) others &= fixture.Button(name)->isEnabled();
  for (const char* name : {"txt_data", "txt_grid", "txt_start", "txt_end", "txt_sin1", "txt_sin2", "txt_step"}) {
    others &= fixture.Edit(name)->isEnabled();
  }
  return {fixture.Button("btn_calc")->isEnabled(),
          fixture.Button("btn_exit")->isVisible(),
          fixture.Button("btn_stop")->isVisible(),
          fixture.Edit("txt_uba")->isEnabled() && fixture.Arrows()->isEnabled(),
          fixture.Button("btn_save")->isEnabled(),
          others};
}

constexpr BusyState kRunning{false, false, true, false, false, true};
constexpr BusyState kEndedWithResults{true, true, false, true, true, true};
constexpr BusyState kEndedWithout{true, true, false, false, false, true};

}  // namespace


class WindowSweepTest : public QObject {
  Q_OBJECT

 private slots:
  void CompletedSweepShowsEverything() {
    WindowFixture fixture;
    const std::string profile = WriteSmoothProfile(fixture.PathOf("line.txt"), kPoints);
    fixture.Open();
    std::vector<BusyState> duringPumps;
    std::vector<int> progress;
    fixture.platform.onPump = [&](int) {
      duringPumps.push_back(StateOf(fixture));
      progress.push_back(fixture.Progress()->value());
    };
    fixture.LoadAndCalc(profile, "1", "39", "1");

    QCOMPARE(fixture.platform.messages.size(), std::size_t{0});
    const quilmar::TngSession& session = fixture.Session();
    QVERIFY(session.ResultsReady);
    QCOMPARE(session.SweptN.size(), std::size_t{40});
    QCOMPARE(session.NCurrent, 30);  // three quarters of 40 points
    QCOMPARE(fixture.Text("txt_uba"), QStringLiteral("30"));
    QCOMPARE(fixture.Arrows()->Position(), 30);
    QCOMPARE(fixture.Arrows()->Minimum(), 1);
    QCOMPARE(fixture.Arrows()->Maximum(), 39);
    QCOMPARE(fixture.Progress()->maximum(), 39);
    QCOMPARE(fixture.Progress()->value(), 39);

    // One pump after the progress bar is set up, one per N*, one at the end.
    QCOMPARE(duringPumps.size(), std::size_t{41});
    for (const BusyState& state : duringPumps) QVERIFY(state == kRunning);
    QCOMPARE(progress.front(), 0);
    QCOMPARE(progress[1], 1);
    QVERIFY(StateOf(fixture) == kEndedWithResults);
    QVERIFY(!session.SuppressNavigatorEvents);
    QVERIFY(!session.StopRequested);

    for (const char* panel : {"img_m", "img_gn", "img_uba", "img_depth"}) {
      QVERIFY2(!InsideIsWhite(fixture.Panel(panel)->Picture()), panel);
    }
    QVERIFY(session.RasterColumns > 0 && session.RasterRows > 0);
    // The image is drawn under the hourglass, which is gone again afterwards.
    QVERIFY(fixture.platform.busyShown >= 1);
    QCOMPARE(fixture.platform.busyDepth, 0);
  }

  // A real profile, coarsely swept so the test stays quick.
  void RealProfileSweeps() {
    WindowFixture fixture;
    fixture.Open();
    fixture.LoadAndCalc(RealProfile("clvf_ns_e520_band6km.txt"), "1", "569", "100");
    // The one message is the question on its uneven spacing, answered No: the points as
    // they are.
    QCOMPARE(fixture.platform.messages.size(), std::size_t{1});
    QCOMPARE(fixture.platform.messages[0].caption, std::string("Uneven spacing"));
    QVERIFY(fixture.Session().ResultsReady);
    QCOMPARE(fixture.Session().SweptN.size(), std::size_t{7});  // 1, 101, ..., 501
    QCOMPARE(fixture.Session().NCurrent, 400);
    QVERIFY(!InsideIsWhite(fixture.Panel("img_uba")->Picture()));
  }

  // A profile listed east to west is turned round on loading: the sweep, its charts and
  // the section are those of the same profile listed west to east, bit for bit.
  void FallingProfileSweepsAsTheRisingOne() {
    std::vector<std::vector<double>> results[2];
    std::vector<std::vector<float>> sections[2];
    std::vector<quilmar::Colour> pictures[2];
    for (int falling = 0; falling < 2; ++falling) {
      WindowFixture fixture;
      std::string text = "X CBA\n";
      for (int i = 0; i < kPoints; ++i) {
        const int j = falling ? kPoints - 1 - i : i;
        text += std::to_string(10 * j) + " " + std::to_string(std::sin(j / 6.0) + 0.002 * j * j) + "\n";
      }
      const std::string profile = fixture.PathOf("line.txt");
      quilmar::testing::WriteText(profile, text);
      fixture.Open();
      fixture.LoadAndCalc(profile, "1", "39", "1");
      QVERIFY(fixture.Session().ResultsReady);
      const quilmar::TngSession& s = fixture.Session();
      results[falling] = {s.ProfileX, s.ProfileCba, s.GnMaxByN, s.DepthOfGnMaxByN};
      for (int p = 0; p < s.PointCount; ++p) {
        sections[falling].emplace_back(s.GridRows[p].get(), s.GridRows[p].get() + s.DepthLevelCount);
      }
      pictures[falling] = fixture.Panel("img_uba")->Picture().Pixels();
    }
    QVERIFY(results[0] == results[1]);
    QVERIFY(sections[0] == sections[1]);
    QVERIFY(pictures[0] == pictures[1]);
  }

  void StopAnsweredNoLetsTheSweepGoOn() {
    WindowFixture fixture;
    const std::string profile = WriteSmoothProfile(fixture.PathOf("line.txt"), kPoints);
    fixture.Open();
    std::vector<BusyState> afterStop;
    fixture.platform.onPump = [&](int pump) {
      if (pump == 3) {
        fixture.Button("btn_stop")->click();
        afterStop.push_back(StateOf(fixture));
      }
    };
    fixture.LoadAndCalc(profile, "1", "39", "1");
    QCOMPARE(fixture.platform.messages.size(), std::size_t{1});
    QCOMPARE(fixture.platform.messages[0].text, std::string("Cancel calculation?"));
    QCOMPARE(fixture.platform.messages[0].caption, std::string("Warning"));
    QVERIFY(fixture.platform.messages[0].buttons == quilmar::BoxButtons::YesNo);
    QCOMPARE(afterStop.size(), std::size_t{1});
    QVERIFY(afterStop[0] == kRunning);
    QVERIFY(fixture.Session().ResultsReady);
    QCOMPARE(fixture.Session().SweptN.size(), std::size_t{40});
  }

  // Stop during the first N*: that N* is recorded, nothing more, and neither the N
  // charts nor the image are drawn.
  void StopAnsweredYesEndsAfterTheCurrentN() {
    WindowFixture fixture;
    const std::string profile = WriteSmoothProfile(fixture.PathOf("line.txt"), kPoints);
    fixture.Open();
    fixture.platform.yesNoAnswers.push_back(quilmar::BoxAnswer::Yes);
    std::vector<BusyState> afterStop;
    fixture.platform.onPump = [&](int pump) {
      if (pump == 1) {
        fixture.Button("btn_stop")->click();
        afterStop.push_back(StateOf(fixture));
      }
    };
    fixture.LoadAndCalc(profile, "1", "39", "1");
    const quilmar::TngSession& session = fixture.Session();
    QCOMPARE(session.SweptN.size(), std::size_t{2});
    QVERIFY(!session.ResultsReady);
    QVERIFY(!session.StopRequested);
    QCOMPARE(afterStop.size(), std::size_t{1});
    // Stop itself already gives back Calc and Exit.
    QVERIFY((afterStop[0] == BusyState{true, true, false, false, false, true}));
    QVERIFY(StateOf(fixture) == kEndedWithout);
    QCOMPARE(fixture.Progress()->value(), 1);
    QVERIFY(!InsideIsWhite(fixture.Panel("img_m")->Picture()));
    for (const char* panel : {"img_gn", "img_uba", "img_depth"}) {
      QVERIFY2(IsBlankPanel(fixture.Panel(panel)->Picture()), panel);
    }
  }

  // After a confirmed Stop, Calc is enabled while the sweep still finishes its N*; a
  // click then must not start a second sweep inside the first, and "Load data" must not
  // replace the profile under it.
  void NothingReplacesTheSweepBeforeItHasReturned() {
    WindowFixture fixture;
    const std::string profile = WriteSmoothProfile(fixture.PathOf("line.txt"), kPoints);
    const std::string other = WriteSmoothProfile(fixture.PathOf("other.txt"), 25);
    fixture.Open();
    fixture.platform.yesNoAnswers.push_back(quilmar::BoxAnswer::Yes);
    fixture.platform.onPump = [&](int pump) {
      if (pump == 1) {
        fixture.Edit("txt_data")->setText(QString::fromStdString(other));
        fixture.Button("btn_load")->click();
        fixture.Button("btn_stop")->click();
        fixture.Button("btn_calc")->click();
        fixture.Button("btn_load")->click();
      }
    };
    fixture.LoadAndCalc(profile, "1", "39", "1");
    QCOMPARE(fixture.platform.pumps, 2);
    QCOMPARE(fixture.Session().PointCount, kPoints);
    QCOMPARE(fixture.Session().SweptN.size(), std::size_t{2});
    QVERIFY(!fixture.Session().ResultsReady);

    // Once the sweep has returned, both act again.
    fixture.platform.onPump = nullptr;
    fixture.Button("btn_load")->click();
    QCOMPARE(fixture.Session().PointCount, 25);
  }

  // Exit pressed after a confirmed Stop, in the same turn: the sweep returns first, then
  // the window saves and closes, with the arrays freed only afterwards.
  void ExitDuringAStoppedSweepWaitsForIt() {
    WindowFixture fixture;
    const std::string profile = WriteSmoothProfile(fixture.PathOf("line.txt"), kPoints);
    fixture.Open();
    fixture.platform.yesNoAnswers.push_back(quilmar::BoxAnswer::Yes);
    fixture.platform.onPump = [&](int pump) {
      if (pump == 1) {
        fixture.Button("btn_stop")->click();
        fixture.Button("btn_exit")->click();
        QVERIFY(fixture.Window().isVisible());
      }
    };
    fixture.LoadAndCalc(profile, "1", "39", "1");
    QVERIFY(!fixture.Window().isVisible());
    QCOMPARE(fixture.Session().SweptN.size(), std::size_t{2});
    QVERIFY(!fixture.Session().ProfileBuffersAllocated);
    QVERIFY(!fixture.Session().GridBuffersAllocated);
    QCOMPARE(quilmar::testing::ReadBytes(fixture.SettingsPath()).size(),
             sizeof(quilmar::SettingsRecord));
  }

  void RefusedSweep_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QStringList>("fields");  // h1, h2, N1, N2, step
    QTest::addColumn<QString>("message");
    const QString grid = QStringLiteral("section.grd");
    QTest::newRow("no grid name") << kPoints << "" << QStringList{"0", "78", "1", "39", "1"}
                                  << "Output grid file name is required field.";
    QTest::newRow("equal depths") << kPoints << grid << QStringList{"0", "0", "1", "39", "1"}
                                  << "End depth must be greater than start depth";
    QTest::newRow("first N zero") << kPoints << grid << QStringList{"0", "78", "0", "39", "1"}
                                  << "Start number must be >= than 1";
    QTest::newRow("N range empty") << kPoints << grid << QStringList{"0", "78", "39", "39", "1"}
                                   << "End number must be greater than start number";
    QTest::newRow("one point") << 1 << grid << QStringList{"0", "78", "1", "39", "1"}
                               << "End number must be greater than start number";
    QTest::newRow("step too large") << kPoints << grid << QStringList{"0", "78", "1", "39", "39"}
                                    << "Step number must be less than end number minus start number";
    QTest::newRow("depth range within one spacing")
        << kPoints << grid << QStringList{"0", "10", "1", "39", "1"}
        << "Depth difference must be greater average distance between profile points";
    QTest::newRow("too many levels") << kPoints << grid << QStringList{"0", "200000", "1", "39", "1"}
                                     << "Overstep max. number of depth levels (10000)";
    QTest::newRow("depth not a number") << kPoints << grid << QStringList{"0", "7x", "1", "39", "1"}
                                        << "7x Is not a number";
  }
  void RefusedSweep() {
    QFETCH(int, points);
    QFETCH(QString, grid);
    QFETCH(QStringList, fields);
    QFETCH(QString, message);
    WindowFixture fixture;
    const std::string profile = WriteSmoothProfile(fixture.PathOf("line.txt"), points);
    fixture.Open();
    fixture.Load(profile);
    fixture.Edit("txt_grid")->setText(grid.isEmpty() ? grid : QString::fromStdString(fixture.PathOf(grid.toStdString())));
    const char* names[] = {"txt_start", "txt_end", "txt_sin1", "txt_sin2", "txt_step"};
    for (int i = 0; i < 5; ++i) fixture.Edit(names[i])->setText(fields[i]);
    fixture.Button("btn_calc")->click();

    QCOMPARE(fixture.platform.Texts(), std::vector<std::string>{message.toStdString()});
    QCOMPARE(fixture.platform.messages[0].caption, std::string());
    QVERIFY(!fixture.Session().ResultsReady);
    QVERIFY(StateOf(fixture) == kEndedWithout);
    if (grid.isEmpty()) QCOMPARE(QApplication::focusWidget(), fixture.Edit("txt_grid"));
  }

  // An earlier sweep's results stay browsable only until the next sweep starts.
  void RefusedSweepAfterACompletedOneDisablesBrowsing() {
    WindowFixture fixture;
    const std::string profile = WriteSmoothProfile(fixture.PathOf("line.txt"), kPoints);
    fixture.Open();
    fixture.LoadAndCalc(profile, "1", "39", "1");
    QVERIFY(StateOf(fixture) == kEndedWithResults);
    fixture.Edit("txt_sin1")->setText("0");
    fixture.Button("btn_calc")->click();
    QVERIFY(StateOf(fixture) == kEndedWithout);
  }
};

QTEST_MAIN(WindowSweepTest)
#include "window_sweep_test.moc"
