// The window under stress: while a long sweep runs, every pump of its event queue
// brings a burst of user actions (Load data with another profile, Calc, Save grid, Stop
// answered No, typing into every field, clicks on the navigator and the charts, mouse
// moves over the image, other column letters, the file pickers). Through all of it the
// profile under the sweep must stay as it was, no second sweep may start, the results
// must not be browsable or savable before the sweep has completed, and the typed
// parameters may only act on the next sweep.
#include <QComboBox>
#include <QTest>
#include <filesystem>
#include <random>

#include "window_fixture.h"

using quilmar::testing::WindowFixture;
using quilmar::testing::WriteSmoothProfile;

namespace {

constexpr int kPoints = 120;       // x = 0 .. 1190 m; N* 1..119, one pump each
constexpr int kOtherPoints = 25;   // the profile Load data offers during the sweep
constexpr unsigned kSeed = 20261222;
constexpr int kNoStop = -1;

const char* const kFields[] = {"txt_data", "txt_grid", "txt_start", "txt_end",
                               "txt_sin1", "txt_sin2", "txt_step",  "txt_uba"};
const QString kTypings[] = {"0",    "-5",  "1e9", "abc", "",     "12,5", "99999",
                            "0.01", "7x",  "-0",  "1e-300", " 3", "nan", "2147483648"};

// The profile and sweep as they stood when the sweep began.
struct SweepStart {
  int32_t pointCount;
  std::vector<double> x;
  std::vector<double> cba;
  int32_t nFirst;
  int32_t nLast;
  int32_t nStep;
};

SweepStart Snapshot(const quilmar::TngSession& s) {
  return {s.PointCount, s.ProfileX, s.ProfileCba, s.NFirst, s.NLast, s.NStep};
}

// A press as a person can make it: only on a button that is shown and enabled.
void Press(QPushButton* button) {
  if (button->isVisible() && button->isEnabled()) button->click();
}

// What the user does in one pump of the running sweep.
class Stressor {
 public:
  Stressor(WindowFixture& fixture, std::string otherProfile)
      : fixture_(fixture), otherProfile_(std::move(otherProfile)) {}

  void Burst() {
    QWidget* gn = fixture_.Panel("img_gn");
    QWidget* depth = fixture_.Panel("img_depth");
    QWidget* image = fixture_.Panel("img_uba");
    const QPoint somewhere(Pick(10, 290), Pick(10, 190));
    switch (Pick(0, 9)) {
      case 0:
        fixture_.Edit("txt_data")->setText(QString::fromStdString(otherProfile_));
        Press(fixture_.Button("btn_load"));
        break;
      case 1: Press(fixture_.Button("btn_calc")); break;
      case 2: Press(fixture_.Button("btn_save")); break;
      case 3: Press(fixture_.Button("btn_stop")); break;  // answered No
      case 4: QTest::mouseClick(fixture_.Arrows(), Qt::LeftButton, {}, QPoint(4, 2)); break;
      case 5: QTest::mouseClick(Pick(0, 1) ? gn : depth, Qt::LeftButton, {}, somewhere); break;
      case 6: QTest::mouseMove(image, somewhere); break;
      case 7:
        fixture_.Combo(Pick(0, 1) ? "cmb_point" : "cmb_uba")->setCurrentIndex(Pick(0, 25));
        break;
      case 8: Press(fixture_.Button(Pick(0, 1) ? "btn_data" : "btn_out")); break;  // cancelled
      default: break;
    }
    // Typing into a field, then Tab out of it (its check may refuse and take focus back).
    const char* field = kFields[Pick(0, std::size(kFields) - 1)];
    fixture_.TypeAndTab(field, kTypings[Pick(0, std::size(kTypings) - 1)]);
    // Enter in the navigator's field, as a browsing request.
    QTest::keyClick(fixture_.Edit("txt_uba"), Qt::Key_Return);
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  WindowFixture& fixture_;
  std::string otherProfile_;
  std::mt19937 random_{kSeed};
};

// Sets the fields to a sweep that works and presses Calc.
void CalcWith(WindowFixture& fixture, const QString& lastN) {
  fixture.Edit("txt_grid")->setText(QString::fromStdString(fixture.PathOf("section.grd")));
  const std::pair<const char*, QString> fields[] = {
      {"txt_start", "0"}, {"txt_end", "200"}, {"txt_sin1", "1"}, {"txt_sin2", lastN}, {"txt_step", "1"}};
  for (const auto& [name, text] : fields) fixture.Edit(name)->setText(text);
  Press(fixture.Button("btn_calc"));
}

int GridFilesIn(const WindowFixture& fixture) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(fixture.PathOf(""))) {
    count += entry.path().extension() == ".grd";
  }
  return count;
}

}  // namespace

class WindowStressTest : public QObject {
  Q_OBJECT

 private:
  // Runs a stressed sweep; Stop is answered Yes in pump `stopAtPump` (kNoStop: never).
  void RunStressedSweep(WindowFixture& fixture, int stopAtPump) {
    const std::string profile = WriteSmoothProfile(fixture.PathOf("line.txt"), kPoints);
    const std::string other = WriteSmoothProfile(fixture.PathOf("other.txt"), kOtherPoints);
    fixture.Open();
    fixture.Load(profile);
    QCOMPARE(fixture.Session().PointCount, kPoints);

    Stressor stressor(fixture, other);
    std::optional<SweepStart> start;
    int depth = 0;
    int maxDepth = 0;
    bool orderBroken = false;
    bool profileChanged = false;
    bool resultsWhileRunning = false;
    fixture.platform.onPump = [&](int pump) {
      ++depth;
      maxDepth = std::max(maxDepth, depth);
      const quilmar::TngSession& s = fixture.Session();
      if (!start) start = Snapshot(s);
      const SweepStart now = Snapshot(s);
      profileChanged |= now.pointCount != start->pointCount || now.x != start->x ||
                        now.cba != start->cba || !s.ProfileBuffersAllocated ||
                        now.nFirst != start->nFirst || now.nLast != start->nLast ||
                        now.nStep != start->nStep;
      // Only the last pump, after the last N*, may see the results.
      resultsWhileRunning |= s.ResultsReady && s.SweptN.size() != static_cast<std::size_t>(kPoints);
      // Pump p comes after the p-th N*, recorded in sweep order after the leading 0; the
      // last pump comes after the last N*.
      if (pump >= 1) {
        orderBroken |= s.SweptN.size() != static_cast<std::size_t>(std::min(pump, kPoints - 1)) + 1;
      }
      for (std::size_t i = 1; i < s.SweptN.size(); ++i) {
        orderBroken |= s.SweptN[i] != s.NFirst + static_cast<double>(i - 1) * s.NStep;
      }
      if (pump == stopAtPump) {
        fixture.platform.yesNoAnswers.push_back(quilmar::BoxAnswer::Yes);
        Press(fixture.Button("btn_stop"));
        // Stop gives back Calc while the sweep still finishes its N*: neither Calc nor
        // Load data may act before it has returned.
        Press(fixture.Button("btn_calc"));
        fixture.Edit("txt_data")->setText(QString::fromStdString(other));
        Press(fixture.Button("btn_load"));
      }
      for (int action = 0; action < 3; ++action) stressor.Burst();
      --depth;
    };
    CalcWith(fixture, QString::number(kPoints - 1));
    fixture.platform.onPump = nullptr;

    QVERIFY(start.has_value());
    QCOMPARE(maxDepth, 1);  // no sweep, and no pump, inside another
    QVERIFY2(!profileChanged, "the profile or the sweep's range changed under the sweep");
    QVERIFY2(!resultsWhileRunning, "results were ready before the sweep completed");
    QVERIFY2(!orderBroken, "the swept N* are not one per pump in order");
    QCOMPARE(fixture.Session().PointCount, kPoints);
  }

 private slots:
  void StressedSweepCompletesWithOnlyItsOwnResults() {
    WindowFixture fixture;
    RunStressedSweep(fixture, kNoStop);
    const quilmar::TngSession& s = fixture.Session();
    QVERIFY(s.ResultsReady);
    QCOMPARE(s.SweptN.size(), std::size_t{kPoints});  // N* 1..119 and the leading 0
    // Three quarters of 120 points, unless a chart click in the last pump, when the
    // results are ready, has shown another N*.
    QVERIFY(s.NCurrent == 90 || (s.NCurrent >= 1 && s.NCurrent <= kPoints - 1));
    QCOMPARE(GridFilesIn(fixture), 0);  // Save grid did nothing meanwhile

    // Browsing and saving act now that the sweep has completed.
    fixture.Edit("txt_grid")->setText(QString::fromStdString(fixture.PathOf("section.grd")));
    fixture.Button("btn_save")->click();
    QVERIFY(std::filesystem::exists(
        fixture.PathOf("section_" + QString::number(s.NCurrent).rightJustified(4, '0').toStdString() + ".grd")));
    fixture.Edit("txt_uba")->setText("60");
    QTest::keyClick(fixture.Edit("txt_uba"), Qt::Key_Return);
    QCOMPARE(s.NCurrent, 60);

    // And the profile offered during the sweep loads now, with its columns.
    fixture.Combo("cmb_point")->setCurrentIndex(0);
    fixture.Combo("cmb_uba")->setCurrentIndex(1);
    fixture.Edit("txt_data")->setText(QString::fromStdString(fixture.PathOf("other.txt")));
    fixture.Button("btn_load")->click();
    QCOMPARE(s.PointCount, kOtherPoints);
    QVERIFY(!s.ResultsReady);
  }

  void StressedSweepStoppedLeavesNothingToBrowse() {
    WindowFixture fixture;
    constexpr int kStopPump = 30;  // pump 0 comes before the first N*
    RunStressedSweep(fixture, kStopPump);
    const quilmar::TngSession& s = fixture.Session();
    QVERIFY(!s.ResultsReady);
    QVERIFY(!s.StopRequested);
    QCOMPARE(s.SweptN.size(), std::size_t{kStopPump + 1});
    QVERIFY(!fixture.Edit("txt_uba")->isEnabled());
    QVERIFY(!fixture.Button("btn_save")->isEnabled());

    // Nothing of the stopped sweep is browsed or saved, whatever is pressed.
    const int32_t shown = s.NCurrent;
    fixture.Button("btn_save")->click();  // even were it enabled
    QTest::keyClick(fixture.Edit("txt_uba"), Qt::Key_Return);
    QTest::mouseClick(fixture.Panel("img_gn"), Qt::LeftButton, {}, QPoint(150, 100));
    QCOMPARE(s.NCurrent, shown);
    QCOMPARE(GridFilesIn(fixture), 0);

    // The next sweep, on clean fields, runs to its end.
    fixture.platform.messages.clear();
    CalcWith(fixture, QString::number(kPoints - 1));
    QVERIFY2(fixture.platform.messages.empty(),
             fixture.platform.messages.empty() ? "" : fixture.platform.messages[0].text.c_str());
    QVERIFY(s.ResultsReady);
    QCOMPARE(s.SweptN.size(), std::size_t{kPoints});
  }
};

QTEST_MAIN(WindowStressTest)
#include "window_stress_test.moc"
