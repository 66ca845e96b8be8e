// What a desktop user expects beyond the layout: Enter presses the focused button, Alt
// with a letter presses "Load data" and the "..." buttons without clashing with the other
// captions, a dropped profile is loaded, and the file dialogs offer profile types and
// come back to the folder last chosen in them.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <map>

#include "window_fixture.h"

using quilmar::testing::WindowFixture;
using quilmar::testing::WriteSmoothProfile;

namespace {

const char* const kRequiredInput = "Input file name is required field.";

// A drag from the desktop entering `target` and dropped there; true when the window took
// it (the enter was accepted).
bool DragAndDrop(QWidget* target, QMimeData* data) {
  const QPoint at(5, 5);
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

QMimeData* FileData(const std::string& path) {
  auto* data = new QMimeData;
  data->setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  data->setText(QUrl::fromLocalFile(QString::fromStdString(path)).toString());
  return data;
}

}  // namespace

class WindowDesktopTest : public QObject {
  Q_OBJECT

 private slots:
  void EnterPressesTheFocusedButton_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("openCalls");
    QTest::addColumn<int>("saveCalls");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("Return on the profile picker") << "btn_data" << int(Qt::Key_Return) << 1 << 0 << QStringList{};
    QTest::newRow("keypad Enter on the grid picker") << "btn_out" << int(Qt::Key_Enter) << 0 << 1 << QStringList{};
    QTest::newRow("Return on Load data, no file named")
        << "btn_load" << int(Qt::Key_Return) << 0 << 0 << QStringList{kRequiredInput};
  }
  void EnterPressesTheFocusedButton() {
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, openCalls);
    QFETCH(int, saveCalls);
    QFETCH(QStringList, messages);
    WindowFixture fixture;
    fixture.Open();
    QPushButton* pressed = fixture.Button(button.toLatin1().constData());
    pressed->setFocus(Qt::TabFocusReason);
    const Qt::KeyboardModifiers modifiers =
        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(pressed, Qt::Key(key), modifiers);
    QCOMPARE(int(fixture.platform.openCalls.size()), openCalls);
    QCOMPARE(int(fixture.platform.saveCalls.size()), saveCalls);
    QStringList shown;
    for (const std::string& text : fixture.platform.Texts()) shown << QString::fromStdString(text);
    QCOMPARE(shown, messages);
  }

  // Enter with Ctrl or Shift, and Enter on a disabled button, press nothing.
  void EnterWithAModifierOrOnADisabledButtonDoesNothing() {
    WindowFixture fixture;
    fixture.Open();
    QPushButton* load = fixture.Button("btn_load");
    load->setFocus(Qt::TabFocusReason);
    QTest::keyClick(load, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(load, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(fixture.Button("btn_calc"), Qt::Key_Return);  // disabled at start
    QCOMPARE(fixture.platform.messages.size(), std::size_t{0});
    QVERIFY(!fixture.Session().ResultsReady);
  }

  void AltKeysPressLoadAndTheTwoPickers() {
    WindowFixture fixture;
    quilmar::TfrmMain& window = fixture.Open();
    // A button pressed by its key shows the press for a moment and then clicks.
    QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier);
    QTRY_COMPARE(fixture.platform.openCalls.size(), std::size_t{1});
    QTest::keyClick(&window, Qt::Key_G, Qt::AltModifier);
    QTRY_COMPARE(fixture.platform.saveCalls.size(), std::size_t{1});
    QTest::keyClick(&window, Qt::Key_L, Qt::AltModifier);
    QTRY_COMPARE(fixture.platform.Texts(), std::vector<std::string>{kRequiredInput});

    // No two buttons share a key, but Stop and Save grid, which are never enabled
    // together (Stop runs the sweep, Save waits for it).
    std::map<QKeySequence, QStringList> owners;
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
      QVERIFY2(!button->shortcut().isEmpty(), qPrintable(button->objectName()));
      owners[button->shortcut()] << button->objectName();
    }
    for (const auto& [key, buttons] : owners) {
      if (buttons.size() == 1) continue;
      QCOMPARE(QSet<QString>(buttons.begin(), buttons.end()),
               QSet<QString>({"btn_stop", "btn_save"}));
    }
    QCOMPARE(owners.size(), std::size_t{6});
  }

  // Regression: Alt with the letter of a disabled (or hidden) button typed the letter
  // into the focused field, and Exit then saved it into the settings.
  void AltWithTheLetterOfADisabledButtonTypesNothing_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    QTest::newRow("Alt+C (Calc disabled) in the profile path") << "txt_data" << int(Qt::Key_C);
    QTest::newRow("Alt+S (Save grid disabled, Stop hidden) in the grid name")
        << "txt_grid" << int(Qt::Key_S);
    QTest::newRow("Alt+C in the start depth") << "txt_start" << int(Qt::Key_C);
    QTest::newRow("Alt+S in the N* field") << "txt_uba" << int(Qt::Key_S);
  }
  void AltWithTheLetterOfADisabledButtonTypesNothing() {
    QFETCH(QString, field);
    QFETCH(int, key);
    WindowFixture fixture;
    fixture.Open();
    QLineEdit* edit = fixture.Edit(field.toLatin1().constData());
    edit->setEnabled(true);  // the N* field is disabled until a sweep
    edit->setFocus(Qt::MouseFocusReason);
    edit->setText("12");
    QVERIFY(!fixture.Button("btn_calc")->isEnabled());
    QVERIFY(!fixture.Button("btn_save")->isEnabled());
    QTest::keyClick(edit, Qt::Key(key), Qt::AltModifier);
    QTest::keyClick(edit, Qt::Key(key), Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(edit->text(), QString("12"));
    QVERIFY(fixture.platform.messages.empty());
    // The letter alone still reaches the field, and an enabled button's key still
    // presses it from there.
    QTest::keyClick(edit, Qt::Key_C);
    QCOMPARE(edit->text(), QString("12c"));
    QTest::keyClick(edit, Qt::Key_P, Qt::AltModifier);
    QTRY_COMPARE(fixture.platform.openCalls.size(), std::size_t{1});
    QCOMPARE(edit->text(), QString("12c"));
  }

  void ADroppedFileIsTakenAndLoaded_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("on a panel") << "img_uba";
    QTest::newRow("on the path field, not pasted into it") << "txt_data";
    QTest::newRow("on another field") << "txt_start";
    QTest::newRow("on a button") << "btn_calc";
  }
  void ADroppedFileIsTakenAndLoaded() {
    QFETCH(QString, target);
    WindowFixture fixture;
    const std::string profile = WriteSmoothProfile(fixture.PathOf("line.txt"), 40);
    quilmar::TfrmMain& window = fixture.Open();
    auto* widget = window.findChild<QWidget*>(target);
    QVERIFY(widget != nullptr);
    std::unique_ptr<QMimeData> data(FileData(profile));
    QVERIFY(DragAndDrop(widget, data.get()));
    QCOMPARE(fixture.Text("txt_data"), QString::fromStdString(profile));
    QCOMPARE(fixture.Text("txt_grid"), QString::fromStdString(fixture.PathOf("line.grd")));
    QCOMPARE(fixture.Session().PointCount, 40);
    QVERIFY(fixture.Button("btn_calc")->isEnabled());
    QCOMPARE(fixture.Text("txt_sin2"), QStringLiteral("39"));  // the profile's defaults
    QCOMPARE(fixture.platform.messages.size(), std::size_t{0});
    QCOMPARE(fixture.Text("txt_start"), QStringLiteral("0"));
  }

  void DropsThatAreNoFileOrComeDuringASweepAreRefused() {
    WindowFixture fixture;
    const std::string profile = WriteSmoothProfile(fixture.PathOf("line.txt"), 40);
    const std::string other = WriteSmoothProfile(fixture.PathOf("other.txt"), 30);
    fixture.Open();

    // Text goes into a field as before, and is no file for the window.
    QMimeData text;
    text.setText(QStringLiteral("12"));
    QVERIFY(!DragAndDrop(fixture.Panel("img_uba"), &text));
    QCOMPARE(fixture.Session().PointCount, 0);

    // A remote address is no local file either.
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.org/line.txt"))});
    QVERIFY(!DragAndDrop(fixture.Panel("img_uba"), &remote));

    // During the sweep the loaded profile stays.
    bool refused = false;
    fixture.platform.onPump = [&](int pump) {
      if (pump != 2) return;
      std::unique_ptr<QMimeData> data(FileData(other));
      refused = !DragAndDrop(fixture.Panel("img_m"), data.get());
    };
    fixture.LoadAndCalc(profile, "1", "39", "1");
    QVERIFY(refused);
    QVERIFY(fixture.Session().ResultsReady);
    QCOMPARE(fixture.Session().PointCount, 40);
    QCOMPARE(fixture.Text("txt_data"), QString::fromStdString(profile));
  }

  void DialogsOfferProfileTypesAndComeBackToTheirLastFolder() {
    WindowFixture fixture;
    fixture.Open();
    fixture.platform.openAnswers.push_back(std::string("/surveys/2024/line7.dat"));
    fixture.Button("btn_data")->click();
    QCOMPARE(fixture.platform.openCalls[0].filter,
             std::string("Profiles (*.dat *.txt *.csv *.xyz);;All files (*)"));
    fixture.platform.saveAnswers.push_back(std::string("/grids/north/out.grd"));
    fixture.Button("btn_out")->click();

    // A field without a folder opens its dialog where that dialog was last confirmed; a
    // field with one opens there, as before.
    fixture.Edit("txt_data")->setText(QString());
    fixture.Edit("txt_grid")->setText(QStringLiteral("line8"));
    fixture.Button("btn_data")->click();
    fixture.Button("btn_out")->click();
    QCOMPARE(fixture.platform.openCalls[1].proposed, std::string("/surveys/2024/"));
    QCOMPARE(fixture.platform.saveCalls[1].proposed, std::string("/grids/north/line8"));
    fixture.Edit("txt_data")->setText(QStringLiteral("/elsewhere/a.txt"));
    fixture.Button("btn_data")->click();
    QCOMPARE(fixture.platform.openCalls[2].proposed, std::string("/elsewhere/a.txt"));
  }
};

QTEST_MAIN(WindowDesktopTest)
#include "window_desktop_test.moc"
