// The window as the user first sees it: the start without a settings file, the controls
// and their kinds, the pixel layout with the platform's font, the keyboard order, the
// column pickers and the program's title.
#include <QGroupBox>
#include <QTest>
#include <set>

#include "app/qt_platform.h"
#include "window_fixture.h"

using quilmar::testing::IsBlankPanel;
using quilmar::testing::WindowFixture;

// Qt Test runs the private slots as separate test cases, and a slot with a partner named like it
// plus "_data" runs once per row of that partner's table. The cases share no state: those that
// need a window build their own WindowFixture and call Open() before they look up controls by
// object name. A failing QVERIFY or QCOMPARE returns from the slot at once, so the checks after it
// are not reached.
class WindowStartTest : public QObject {
  Q_OBJECT

 private slots:
  void FirstStartWithoutSettingsFile() {
    WindowFixture fixture;
    quilmar::TfrmMain& window = fixture.Open();

    // A missing settings file is no error: the defaults apply without a message, whereas a
    // settings path that exists but cannot be read is reported.
    QCOMPARE(fixture.platform.messages.size(), std::size_t{0});
    QCOMPARE(window.objectName(), QStringLiteral("frmMain"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Quilmar - Total normalized gradient"));
    QCOMPARE(window.size(), QSize(651, 753));
    // Equal minimum and maximum sizes make the window fixed, so the pixel layout checked further
    // down has one size to hold for.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));

    const struct {
      const char* field;
      const char* text;
    } texts[] = {{"txt_data", ""},  {"txt_grid", ""}, {"txt_start", "0"}, {"txt_end", "0"},
                 {"txt_sin1", "1"}, {"txt_sin2", "99"}, {"txt_step", "1"}, {"txt_uba", "1"}};
    for (const auto& expected : texts) {
      QCOMPARE(fixture.Text(expected.field), QString::fromLatin1(expected.text));
    }
    QCOMPARE(fixture.Combo("cmb_point")->currentIndex(), 0);
    QCOMPARE(fixture.Combo("cmb_point")->currentText(), QStringLiteral("A"));
    // The pickers count columns from 0, so index 1 is column B. The defaults thus take the points
    // from column A and the values from column B.
    QCOMPARE(fixture.Combo("cmb_uba")->currentIndex(), 1);
    QCOMPARE(fixture.Combo("cmb_uba")->currentText(), QStringLiteral("B"));
    QCOMPARE(fixture.Combo("cmb_uba")->count(), 26);
    QCOMPARE(fixture.Arrows()->Position(), 1);
    // Without a record the caption comes from the session's limit, 10000 - 1 = 9999. It does not
    // come from the point count, which is 0 here and would give -1, as an empty settings file
    // does.
    QCOMPARE(fixture.Label("Label6")->text(),
             QStringLiteral("End number of Fourier coeff. N*(max 9999)"));
    QCOMPARE(fixture.Label("lbl_xyz")->text(), QStringLiteral("X= Z= V="));
    QCOMPARE(fixture.Label("Label1")->text(), QStringLiteral("N="));
    QCOMPARE(fixture.Progress()->value(), 0);

    QVERIFY(!fixture.Button("btn_calc")->isEnabled());
    QVERIFY(!fixture.Button("btn_save")->isEnabled());
    QVERIFY(!fixture.Edit("txt_uba")->isEnabled());
    QVERIFY(!fixture.Arrows()->isEnabled());
    QVERIFY(fixture.Button("btn_exit")->isVisible());
    QVERIFY(!fixture.Button("btn_stop")->isVisible());
    // Stop lies exactly on top of Exit, so one of the two must be hidden at any time; the layout
    // test excuses this pair for the same reason.
    QCOMPARE(fixture.Button("btn_stop")->geometry(), fixture.Button("btn_exit")->geometry());
    for (const char* panel : {"img_m", "img_gn", "img_uba", "img_depth"}) {
      QVERIFY2(IsBlankPanel(fixture.Panel(panel)->Picture()), panel);
      QCOMPARE(fixture.Panel(panel)->size(), QSize(300, 200));
    }

    const quilmar::TngSession& session = fixture.Session();
    QCOMPARE(session.PointCount, 0);
    QCOMPARE(session.MaxPoints, 10000);
    QCOMPARE(session.ImageWidth, 300);
    QCOMPARE(session.ImageHeight, 200);
    QVERIFY(!session.ResultsReady);
    // Both buffer flags are still false because nothing has been loaded or swept; loading a
    // profile sets the first.
    QVERIFY(!session.ProfileBuffersAllocated);
    QVERIFY(!session.GridBuffersAllocated);
  }

  // Every control exists under its name as the kind the handlers rely on, with its
  // caption and hint.
  void ControlsHaveTheirNamesCaptionsAndHints() {
    WindowFixture fixture;
    fixture.Open();
    const struct {
      const char* button;
      const char* caption;
      const char* hint;
    } buttons[] = {
        {"btn_data", "...", "Show input dialog for data"},
        {"btn_load", "&Load data", "Load data for choiced metrage and value columns"},
        {"btn_out", "...", "Show save dialog for output data"},
        {"btn_calc", "&Calc", "Calc TNG and view results in image panels."},
        {"btn_exit", "&Exit", "Save setting and Exit program."},
        {"btn_stop", "&Stop", ""},
        {"btn_save", "&Save grid", "Save selected grid in Surfer 6 binary format."},
    };
    for (const auto& b : buttons) {
      // The captions are compared with their ampersands, which Qt turns into Alt shortcuts, so a
      // lost or moved shortcut letter fails here too.
      QCOMPARE(fixture.Button(b.button)->text(), QString::fromLatin1(b.caption));
      QCOMPARE(fixture.Button(b.button)->toolTip(), QString::fromLatin1(b.hint));
    }
    QCOMPARE(fixture.Edit("txt_data")->toolTip(),
             QStringLiteral("Data must contain x,  cba. Delimiter can be space or tab,  must "
                            "not be comma."));
    QCOMPARE(fixture.Edit("txt_start")->toolTip(), QString());
    QCOMPARE(fixture.Panel("img_uba")->toolTip(), QString());  // its hint is never shown
    QCOMPARE(fixture.Panel("img_gn")->toolTip(), QStringLiteral("Click to view N* and GnMax"));
    auto* group = fixture.Window().findChild<QGroupBox*>(QStringLiteral("GroupBox2"));
    QVERIFY(group != nullptr);
    QCOMPARE(group->title(), QStringLiteral("Columns for"));
    // Being children of the group box, the pickers have geometry relative to it and not to the
    // window.
    QCOMPARE(fixture.Combo("cmb_uba")->parentWidget(), group);
    QCOMPARE(fixture.Combo("cmb_point")->parentWidget(), group);
  }

  // With the font the platform gives, no text runs into a neighbour and nothing leaves
  // the window: only Stop and Exit share a place.
  void LayoutKeepsEveryTextClearOfItsNeighbours() {
    WindowFixture fixture;
    quilmar::TfrmMain& window = fixture.Open();
    QList<QWidget*> controls;
    // Direct children alone are taken because geometry() is relative to the parent: rectangles of
    // widgets with different parents cannot be compared. Children without a name are not among the
    // controls checked.
    for (QWidget* child : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (!child->objectName().isEmpty()) controls.append(child);
    }
    // Guards the loops below, which would pass without checking anything if the search found no
    // controls.
    QVERIFY(controls.size() >= 35);
    for (QWidget* control : controls) {
      QVERIFY2(window.rect().contains(control->geometry()), qPrintable(control->objectName()));
    }
    const std::set<QString> shareAPlace{QStringLiteral("btn_exit"), QStringLiteral("btn_stop")};
    for (qsizetype i = 0; i < controls.size(); ++i) {
      // Starting at i + 1 compares each pair once and keeps a control from being tested against
      // itself.
      for (qsizetype j = i + 1; j < controls.size(); ++j) {
        // Both names must be in the set for a pair to be skipped, so Stop or Exit overlapping some
        // third control still fails.
        if (shareAPlace.count(controls[i]->objectName()) &&
            shareAPlace.count(controls[j]->objectName())) {
          continue;
        }
        QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                 qPrintable(controls[i]->objectName() + " overlaps " + controls[j]->objectName()));
      }
    }
    // The labels inside the group box keep clear of its letter boxes too.
    for (const char* label : {"Label10", "Label15"}) {
      for (const char* combo : {"cmb_point", "cmb_uba"}) {
        QVERIFY(!fixture.Label(label)->geometry().intersects(fixture.Combo(combo)->geometry()));
      }
    }
  }

  void TabMovesAlongTheKeyboardOrderOverEnabledControls() {
    WindowFixture fixture;
    fixture.Open();
    fixture.Edit("txt_data")->setFocus(Qt::TabFocusReason);
    QStringList visited;
    // Thirteen stops and one more step, which shows that the order wraps round to txt_data.
    for (int i = 0; i < 14; ++i) {
      QWidget* focus = QApplication::focusWidget();
      QVERIFY(focus != nullptr);
      // The letter boxes' edits stand for their boxes.
      if (focus->objectName().isEmpty() && focus->parentWidget() != nullptr) {
        focus = focus->parentWidget();
      }
      visited << focus->objectName();
      // The key goes to the widget that really has the focus, fetched afresh, and not to the
      // parent that may have replaced it in `focus` for its name.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Calc, txt_uba, Save and Stop are disabled or hidden at start.
    QCOMPARE(visited, QStringList({"txt_data", "btn_data", "cmb_uba", "cmb_point", "btn_load",
                                   "txt_grid", "btn_out", "txt_start", "txt_end", "txt_sin1",
                                   "txt_sin2", "txt_step", "btn_exit", "txt_data"}));
    // Tab has taken the focus out of the number fields on the way, and their untouched defaults
    // must not raise a message.
    QCOMPARE(fixture.platform.messages.size(), std::size_t{0});
  }

  // Only the item index is read, so typed text must select the item it names.
  void TypedColumnLetterSelectsItsItem_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("shown");
    // The index is the letter's distance from A: C gives 2 and Z gives 25. An index of -1 is Qt's
    // value for no current item, and the typed text still stays in the box.
    QTest::newRow("upper-cased while typed") << "cmb_uba" << "c" << 2 << "C";
    QTest::newRow("last letter") << "cmb_uba" << "Z" << 25 << "Z";
    QTest::newRow("no letter selects nothing") << "cmb_uba" << "1" << -1 << "1";
    QTest::newRow("two letters select nothing") << "cmb_uba" << "ab" << -1 << "AB";
    QTest::newRow("point column, any case") << "cmb_point" << "d" << 3 << "D";
  }
  void TypedColumnLetterSelectsItsItem() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(int, index);
    QFETCH(QString, shown);
    WindowFixture fixture;
    fixture.Open();
    QComboBox* combo = fixture.Combo(box.toLatin1().constData());
    combo->setFocus(Qt::TabFocusReason);
    // Selecting the old letter lets the first key replace it. Otherwise "c" would be added to the
    // B already there, and two letters name no item.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), typed);
    QCOMPARE(combo->currentIndex(), index);
    QCOMPARE(combo->currentText(), shown);
    QCOMPARE(combo->count(), 26);  // typed text never becomes an item
  }

  void ProgramTitleIsTheExecutableNameWithoutExtension_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("linux") << "/opt/quilmar/quilmar-tng" << "quilmar-tng";
    // Backslashes must separate folders on every platform, so this row gives "prog" on Linux too.
    QTest::newRow("with extension") << "C:\\Tools\\prog.exe" << "prog";
    // A dot counts only after the last separator; cutting the whole path at its last dot would
    // leave "/opt/run" and the title "run".
    QTest::newRow("dot in a folder") << "/opt/run.a/quilmar-tng" << "quilmar-tng";
  }
  void ProgramTitleIsTheExecutableNameWithoutExtension() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(QString::fromStdString(quilmar::ProgramTitle(path.toStdString())), title);
  }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because a Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(WindowStartTest)
#include "window_start_test.moc"
