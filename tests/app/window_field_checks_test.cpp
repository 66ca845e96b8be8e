// The checks on leaving a parameter field, driven by real focus changes: the error box
// with the focus back, the silent range rewrites, the default step, and the control the
// focus was moving to when a field is refused.
#include <QTest>
#include <cstring>

#include "window_fixture.h"

using quilmar::testing::WindowFixture;

namespace {

// A settings file that only sets PointCount, so txt_sin2 has its upper bound.
void StorePointCount(WindowFixture& fixture, int32_t pointCount) {
  quilmar::SettingsRecord record{};
  record.CbaColumn = 1;
  record.StartNumber = 1;
  record.EndNumber = 99;
  record.StepNumber = 7;
  record.PointCount = pointCount;
  quilmar::testing::WriteText(
      fixture.SettingsPath(),
      std::string(reinterpret_cast<const char*>(&record), sizeof record));
}

}  // namespace

class WindowFieldChecksTest : public QObject {
  Q_OBJECT

 private slots:
  void LeavingAField_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("pointCount");
    QTest::addColumn<QString>("message");  // empty: none; caption "Error" otherwise
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<QString>("stepAfter");  // txt_step starts as 7

    QTest::newRow("start depth empty") << "txt_start" << "" << 200 << "Parameter is required" << "" << "7";
    QTest::newRow("start depth of blanks") << "txt_start" << "  " << 200 << "   Is not a number" << "  " << "7";
    QTest::newRow("end depth with comma") << "txt_end" << "1,5" << 200 << "1,5 Is not a number" << "1,5" << "7";
    QTest::newRow("end depth with exponent") << "txt_end" << "-1e3" << 200 << "" << "-1e3" << "7";
    QTest::newRow("first N zero") << "txt_sin1" << "0" << 200 << "" << "1" << "1";
    QTest::newRow("first N negative") << "txt_sin1" << "-5" << 200 << "" << "1" << "1";
    QTest::newRow("first N fraction") << "txt_sin1" << "2.5" << 200 << "2.5 Is not a number" << "2.5" << "7";
    QTest::newRow("first N unchanged still sets step") << "txt_sin1" << "1" << 200 << "" << "1" << "1";
    QTest::newRow("last N above count") << "txt_sin2" << "500" << 200 << "" << "199" << "2";
    QTest::newRow("last N 151") << "txt_sin2" << "151" << 200 << "" << "151" << "1";
    QTest::newRow("last N 152") << "txt_sin2" << "152" << 200 << "" << "152" << "2";
    QTest::newRow("last N before any profile") << "txt_sin2" << "0" << 0 << "" << "-1" << "1";
    QTest::newRow("last N beyond 32 bits") << "txt_sin2" << "3000000000" << 200 << "3000000000 Is not a number" << "3000000000" << "7";
    QTest::newRow("step zero accepted") << "txt_step" << "0" << 200 << "" << "0" << "0";
    QTest::newRow("step negative accepted") << "txt_step" << "-3" << 200 << "" << "-3" << "-3";
    QTest::newRow("step empty") << "txt_step" << "" << 200 << "Parameter is required" << "" << "";
    QTest::newRow("shown N not a number") << "txt_uba" << "x" << 200 << "x Is not a number" << "x" << "7";
  }
  void LeavingAField() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, pointCount);
    QFETCH(QString, message);
    QFETCH(QString, textAfter);
    QFETCH(QString, stepAfter);
    WindowFixture fixture;
    StorePointCount(fixture, pointCount);
    fixture.Open();
    QCOMPARE(fixture.Text("txt_step"), QStringLiteral("7"));
    const QByteArray name = field.toLatin1();
    QLineEdit* edit = fixture.Edit(name.constData());
    edit->setEnabled(true);  // txt_uba takes the focus only after a sweep

    fixture.TypeAndTab(name.constData(), typed);

    if (message.isEmpty()) {
      QCOMPARE(fixture.platform.messages.size(), std::size_t{0});
      QVERIFY(QApplication::focusWidget() != edit);
    } else {
      QCOMPARE(fixture.platform.messages.size(), std::size_t{1});
      QCOMPARE(QString::fromStdString(fixture.platform.messages[0].text), message);
      QCOMPARE(fixture.platform.messages[0].caption, std::string("Error"));
      QCOMPARE(QApplication::focusWidget(), edit);
    }
    QCOMPARE(edit->text(), textAfter);
    QCOMPARE(fixture.Text("txt_step"), stepAfter);
    QCOMPARE(fixture.Session().PointCount, pointCount);  // the checks never touch the session
  }

  // The field the focus was moving to was never entered, so it is not checked, and the
  // refused field is not checked again for losing the focus to the box.
  void RefusedFieldIsReportedOnce() {
    WindowFixture fixture;
    fixture.Open();
    fixture.Edit("txt_end")->setText("");
    fixture.TypeAndTab("txt_start", "");
    QCOMPARE(fixture.platform.Texts(), std::vector<std::string>{"Parameter is required"});
    QCOMPARE(QApplication::focusWidget(), fixture.Edit("txt_start"));
  }

  // A click that leaves a refused field does not also press the control it lands on.
  void ClickThatLeavesARefusedFieldIsNotAClick() {
    WindowFixture fixture;
    fixture.Open();
    QLineEdit* start = fixture.Edit("txt_start");
    start->setFocus(Qt::MouseFocusReason);
    start->clear();
    QTest::mouseClick(fixture.Button("btn_load"), Qt::LeftButton);
    QCOMPARE(fixture.platform.Texts(), std::vector<std::string>{"Parameter is required"});
    QCOMPARE(QApplication::focusWidget(), start);

    // Once the field holds a number, the same click loads (and so asks for a file name).
    start->setText("0");
    QTest::mouseClick(fixture.Button("btn_load"), Qt::LeftButton);
    QCOMPARE(fixture.platform.Texts(),
             (std::vector<std::string>{"Parameter is required", "Input file name is required field."}));
  }

  // A box or menu taking the focus is not leaving the field for another control.
  void WindowLosingTheFocusChecksNothing() {
    WindowFixture fixture;
    fixture.Open();
    QLineEdit* start = fixture.Edit("txt_start");
    start->setFocus(Qt::MouseFocusReason);
    start->clear();
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(start, &popup);
    QFocusEvent deactivated(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(start, &deactivated);
    QCOMPARE(fixture.platform.messages.size(), std::size_t{0});
  }
};

QTEST_MAIN(WindowFieldChecksTest)
#include "window_field_checks_test.moc"
