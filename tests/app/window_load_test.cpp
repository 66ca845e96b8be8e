// Picking and loading a profile in the window: the two pickers, "Load data" with the
// defaults it writes, and what each failed load leaves.
#include <QTest>

#include "window_fixture.h"

using quilmar::testing::RealProfile;
using quilmar::testing::WindowFixture;
using quilmar::testing::WriteSmoothProfile;
using quilmar::testing::WriteText;

// Loads profiles through the window's own buttons and then compares the fields, the session and
// the messages the scripted platform recorded. Each test builds its own fixture, so no settings,
// files or queued answers pass from one to the next. Answers for dialogs and questions must be
// queued before the click that needs them, since the click runs the whole action before it
// returns. The cases cover good, uneven, missing, empty, shuffled and oversized profiles, then the
// two file pickers.
class WindowLoadTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this first and then runs the test of the same name once for each row. The column
  // names and types must match the QFETCH lines there.
  void LoadWritesTheDefaultsOfTheProfile_data() {
    QTest::addColumn<QString>("file");  // a generated profile "points:N" or a real file
    QTest::addColumn<char>("separator");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("endDepth");
    QTest::addColumn<QString>("lastN");
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("uneven");  // the question on the spacing is asked (answered No)
    // Generated points lie 10 m apart, so 10 points end at x = 90. The expected end depth is a
    // fifth of that, 18, and the last N* is one less than the number of points. The step is 1 up
    // to a last N* of 100 in these rows, while 249 gives 2 and 569 gives 6.
    QTest::newRow("10 points") << "points:10" << '.' << 10 << "18" << "9" << "1" << false;
    QTest::newRow("101 points") << "points:101" << '.' << 101 << "200" << "100" << "1" << false;
    QTest::newRow("250 points") << "points:250" << '.' << 250 << "498" << "249" << "2" << false;
    // A single point has no length, so depth and last N* are both 0, yet the step must stay 1.
    QTest::newRow("one point") << "points:1" << '.' << 1 << "0" << "0" << "1" << false;
    QTest::newRow("real line") << "clvf_ns_e520_band6km.txt" << '.' << 570 << "18708" << "569"
                               << "6" << true;
    // The same points with comma decimals and tabs, read under a comma locale.
    QTest::newRow("real line, messy, comma locale")
        << "clvf_ns_e520_band6km_messy.txt" << ',' << 570 << "18708" << "569" << "6" << true;
  }
  void LoadWritesTheDefaultsOfTheProfile() {
    QFETCH(QString, file);
    QFETCH(char, separator);
    QFETCH(int, points);
    QFETCH(QString, endDepth);
    QFETCH(QString, lastN);
    QFETCH(QString, step);
    QFETCH(bool, uneven);
    WindowFixture fixture;
    fixture.platform.decimalSeparator = separator;
    // mid(7) skips the prefix "points:", so "points:250" writes 250 points.
    const std::string path =
        file.startsWith("points:")
            ? WriteSmoothProfile(fixture.PathOf("line.txt"), file.mid(7).toInt())
            : RealProfile(file.toLatin1().constData());
    fixture.Open();
    // These three values differ from what a load would write, so the checks below can tell a kept
    // field from a reset one: 5 and 2 must stay, 17 must become 1.
    fixture.Edit("txt_start")->setText("5");
    fixture.Edit("txt_sin1")->setText("2");
    fixture.Edit("txt_uba")->setText("17");
    fixture.Load(path);

    // A failed QCOMPARE returns from the test, so messages[0] below is read only when it exists.
    QCOMPARE(fixture.platform.messages.size(), std::size_t{uneven ? 1u : 0u});
    if (uneven) {
      QCOMPARE(fixture.platform.messages[0].caption, std::string("Uneven spacing"));
      QCOMPARE(fixture.platform.messages[0].buttons, quilmar::BoxButtons::YesNo);
    }
    QCOMPARE(fixture.Session().PointCount, points);
    QCOMPARE(fixture.Text("txt_end"), endDepth);
    QCOMPARE(fixture.Text("txt_sin2"), lastN);
    QCOMPARE(fixture.Text("txt_step"), step);
    // The label repeats the upper limit, so it must follow the profile together with txt_sin2.
    QCOMPARE(fixture.Label("Label6")->text(),
             "End number of Fourier coeff. N*(max " + lastN + ")");
    QCOMPARE(fixture.Text("txt_start"), QStringLiteral("5"));  // kept
    QCOMPARE(fixture.Text("txt_sin1"), QStringLiteral("2"));   // kept
    QCOMPARE(fixture.Text("txt_uba"), QStringLiteral("1"));
    QVERIFY(fixture.Button("btn_calc")->isEnabled());
    // Loading alone gives no results, and it must not leave the navigator flag raised.
    QVERIFY(!fixture.Session().ResultsReady);
    QVERIFY(!fixture.Session().SuppressNavigatorEvents);
  }

  void EmptyPathIsRefusedAndChangesNothing() {
    WindowFixture fixture;
    fixture.Open();
    // The focus starts in another field, so finding it in txt_data afterwards shows that the
    // refusal moved it there.
    fixture.Edit("txt_start")->setFocus();
    fixture.Button("btn_load")->click();
    QCOMPARE(fixture.platform.Texts(),
             std::vector<std::string>{"Input file name is required field."});
    QCOMPARE(QApplication::focusWidget(), fixture.Edit("txt_data"));
    QCOMPARE(fixture.Session().PointCount, 0);
  }

  // The earlier profile stays when the file cannot be opened; a file without data lines
  // empties it. Each says so, and Calc waits for a profile that loads.
  void FailedLoadsSaySoAndDisableCalc() {
    WindowFixture fixture;
    const std::string good = WriteSmoothProfile(fixture.PathOf("good.txt"), 20);
    const std::string empty = fixture.PathOf("empty.txt");
    // A header, a comment and a blank line: the file opens, but holds no data line.
    WriteText(empty, "X CBA\n// nothing here\n\n");
    fixture.Open();
    fixture.Load(good);
    QCOMPARE(fixture.Session().PointCount, 20);

    // A successful load of 20 points would write 19 into txt_sin2. The 5 that survives below shows
    // that a failed open writes no defaults, though it does set txt_uba back to 1.
    fixture.Edit("txt_uba")->setText("9");
    fixture.Edit("txt_sin2")->setText("5");
    fixture.Load(fixture.PathOf("missing.txt"));
    // The end of the message is the system's own wording for a missing file, so this comparison
    // depends on the platform's error texts.
    QCOMPARE(fixture.platform.Texts(),
             std::vector<std::string>{"Cannot open the profile file " + fixture.PathOf("missing.txt") +
                                      ": No such file or directory"});
    QCOMPARE(fixture.Session().PointCount, 20);
    QVERIFY(!fixture.Button("btn_calc")->isEnabled());
    QCOMPARE(fixture.Text("txt_uba"), QStringLiteral("1"));
    QCOMPARE(fixture.Text("txt_sin2"), QStringLiteral("5"));

    // Loading the good file again enables Calc, so the empty file has something to disable and a
    // profile to clear.
    fixture.Load(good);
    QVERIFY(fixture.Button("btn_calc")->isEnabled());
    fixture.platform.messages.clear();
    // Filled by hand, so that the reset to the bare captions can be seen.
    fixture.Label("lbl_xyz")->setText("X=1 Z=2 V=3");
    fixture.Load(empty);
    QCOMPARE(fixture.platform.Texts(),
             std::vector<std::string>{"No profile points in the file " + empty});
    QCOMPARE(fixture.Session().PointCount, 0);
    QVERIFY(!fixture.Button("btn_calc")->isEnabled());
    QCOMPARE(fixture.Label("lbl_xyz")->text(), QStringLiteral("X= Z= V="));
  }

  void ShuffledDistancesAreRefusedNamingTheLine() {
    WindowFixture fixture;
    const std::string good = WriteSmoothProfile(fixture.PathOf("good.txt"), 20);
    const std::string shuffled = fixture.PathOf("shuffled.txt");
    WriteText(shuffled, "X CBA\n0 1\n10 2\n5 3\n20 4\n");
    fixture.Open();
    fixture.Load(good);
    fixture.Load(shuffled);
    QCOMPARE(fixture.platform.Texts(),
             std::vector<std::string>{"Error - distances out of order at line 4: 5 after 10"});
    // Unlike a file that cannot be opened, a refused one also drops the earlier profile of 20
    // points.
    QCOMPARE(fixture.Session().PointCount, 0);
    QVERIFY(!fixture.Button("btn_calc")->isEnabled());
  }

  // Yes to the question on an uneven profile loads it resampled to its median spacing, and
  // the defaults are those of the resampled profile; an even profile is not asked about.
  void UnevenProfileResampledOnYes() {
    WindowFixture fixture;
    fixture.Open();
    // Queued before the load, because the question is asked while the button's click is still
    // running.
    fixture.platform.yesNoAnswers.push_back(quilmar::BoxAnswer::Yes);
    fixture.Load(RealProfile("clvf_geysers_sw_ne.txt"));
    QCOMPARE(fixture.platform.messages.size(), std::size_t{1});
    const std::string& question = fixture.platform.messages[0].text;
    QVERIFY2(question.find("median gap 83 m") != std::string::npos, question.c_str());
    QVERIFY2(question.find("point 20 lies 7311.8 m") != std::string::npos, question.c_str());
    const quilmar::TngSession& s = fixture.Session();
    // 27132.4 / 83 is about 326.9, so 326 whole gaps fit and make 327 points. The last one lies at
    // 27058 m, and the remaining 74.4 m are left out.
    QCOMPARE(s.PointCount, 327);  // 0 to 27132.4 m at 83 m
    QCOMPARE(s.XMin, 0.0);
    QCOMPARE(s.XMax, 326 * 83.0);
    // The second point is at index 2, so the profile arrays count from 1.
    QCOMPARE(s.ProfileX[2], 83.0);
    QCOMPARE(fixture.Text("txt_sin2"), QStringLiteral("326"));
    QVERIFY(fixture.Button("btn_calc")->isEnabled());

    // Cleared so that a count of zero shows that the even profile raised no question.
    fixture.platform.messages.clear();
    fixture.Load(WriteSmoothProfile(fixture.PathOf("even.txt"), 50));
    QCOMPARE(fixture.platform.messages.size(), std::size_t{0});
    QCOMPARE(fixture.Session().PointCount, 50);
  }

  void TooManyPointsIsRefusedWithItsMessage() {
    WindowFixture fixture;
    // One point more than the limit of 10000 that the message names.
    const std::string path = WriteSmoothProfile(fixture.PathOf("huge.txt"), 10001);
    fixture.Open();
    fixture.Load(path);
    QCOMPARE(fixture.platform.Texts(),
             std::vector<std::string>{"Error - Number of input point is greater then 10000"});
    QCOMPARE(fixture.Session().PointCount, 0);
    QVERIFY(!fixture.Button("btn_calc")->isEnabled());
  }

  void InputPickerFillsBothNamesAndWaitsForLoad_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("gridName");
    QTest::newRow("with extension") << "/data/line1.dat" << "/data/line1.grd";
    QTest::newRow("without extension") << "/data/line1" << "/data/line1.grd";
    // Only a dot in the file name starts an extension. Cutting at the last dot of the whole path
    // would give "/data/run.grd" here.
    QTest::newRow("dot in a folder") << "/data/run.a/line1" << "/data/run.a/line1.grd";
  }
  void InputPickerFillsBothNamesAndWaitsForLoad() {
    QFETCH(QString, chosen);
    QFETCH(QString, gridName);
    WindowFixture fixture;
    const std::string profile = WriteSmoothProfile(fixture.PathOf("line.txt"), 20);
    fixture.Open();
    // A loaded profile gives the picker a path to propose and leaves Calc enabled, so the test can
    // see the choice disable it.
    fixture.Load(profile);
    QVERIFY(fixture.Button("btn_calc")->isEnabled());

    fixture.platform.openAnswers.push_back(chosen.toStdString());
    fixture.Button("btn_data")->click();
    QCOMPARE(fixture.platform.openCalls.size(), std::size_t{1});
    QCOMPARE(fixture.platform.openCalls[0].proposed, profile);
    QCOMPARE(fixture.Text("txt_data"), chosen);
    QCOMPARE(fixture.Text("txt_grid"), gridName);
    // The name in the field is no longer that of the loaded profile, so Calc has to wait for the
    // next load.
    QVERIFY(!fixture.Button("btn_calc")->isEnabled());
  }

  void CancelledPickersChangeNothing() {
    WindowFixture fixture;
    fixture.Open();
    fixture.Edit("txt_data")->setText("/data/a.txt");
    fixture.Edit("txt_grid")->setText("/data/a.grd");
    // No answer is queued for either dialog, which stands for Cancel. The call counts at the end
    // show that both dialogs were really opened.
    fixture.Button("btn_data")->click();
    fixture.Button("btn_out")->click();
    QCOMPARE(fixture.Text("txt_data"), QStringLiteral("/data/a.txt"));
    QCOMPARE(fixture.Text("txt_grid"), QStringLiteral("/data/a.grd"));
    QCOMPARE(fixture.platform.openCalls.size(), std::size_t{1});
    QCOMPARE(fixture.platform.saveCalls.size(), std::size_t{1});
  }

  void OutputPickerProposesTheGridNameAndTakesTheChoice() {
    WindowFixture fixture;
    fixture.Open();
    fixture.Edit("txt_grid")->setText("/data/a.grd");
    fixture.platform.saveAnswers.push_back(std::string("/grids/b.grd"));
    fixture.Button("btn_out")->click();
    QCOMPARE(fixture.platform.saveCalls.size(), std::size_t{1});
    QCOMPARE(fixture.platform.saveCalls[0].proposed, std::string("/data/a.grd"));
    QCOMPARE(fixture.platform.saveCalls[0].filter, std::string("Surfer grid (*.grd)"));
    QCOMPARE(fixture.platform.saveCalls[0].defaultExtension, std::string("grd"));
    QCOMPARE(fixture.Text("txt_grid"), QStringLiteral("/grids/b.grd"));
    // No profile was loaded here, and choosing a grid name must not enable Calc by itself.
    QVERIFY(!fixture.Button("btn_calc")->isEnabled());
  }
};

// Supplies main with a QApplication and runs the private slots. The .moc include has to follow the
// class, because its Q_OBJECT is in a source file and not in a header.
QTEST_MAIN(WindowLoadTest)
#include "window_load_test.moc"
