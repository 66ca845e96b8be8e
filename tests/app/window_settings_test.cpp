// The settings file as the window uses it: read at start into the controls (and the
// profile it names loaded, keeping the stored parameters), written by Exit only, files of
// every length, and the two failures with their messages.
#include <QTest>
#include <cstring>
#include <filesystem>

#include "core/settings_file.h"
#include "window_fixture.h"

using quilmar::SettingsRecord;
using quilmar::testing::IsBlankPanel;
using quilmar::testing::ReadBytes;
using quilmar::testing::WindowFixture;
using quilmar::testing::WriteSmoothProfile;

namespace {

constexpr std::size_t kRecordBytes = sizeof(SettingsRecord);

SettingsRecord StoredRecord(const std::string& inputFile, int32_t pointCount) {
  SettingsRecord record{};
  std::strncpy(record.InputFile, inputFile.c_str(), sizeof record.InputFile - 1);
  std::strncpy(record.GridName, "/grids/line1.grd", sizeof record.GridName - 1);
  record.PointColumn = 0;
  record.CbaColumn = 2;
  record.StartDepth = 12.5;
  record.EndDepth = 250;
  record.StartNumber = 3;
  record.EndNumber = 77;
  record.StepNumber = 4;
  record.PointCount = pointCount;
  return record;
}

// The first `bytes` bytes of the record, as a file.
void WriteRecord(const std::string& path, const SettingsRecord& record, std::size_t bytes) {
  std::string data(reinterpret_cast<const char*>(&record), std::min(bytes, kRecordBytes));
  if (bytes > kRecordBytes) data.append(bytes - kRecordBytes, 'x');
  quilmar::testing::WriteText(path, data);
}

}  // namespace

class WindowSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void ExitWritesWhatTheNextStartRestores() {
    WindowFixture fixture;
    const std::string profile = WriteSmoothProfile(fixture.PathOf("line.txt"), 101);
    fixture.Open();
    fixture.Load(profile);
    fixture.Combo("cmb_uba")->setCurrentIndex(1);
    fixture.Edit("txt_start")->setText("12.5");
    fixture.Edit("txt_end")->setText("1e2");
    fixture.Edit("txt_sin1")->setText("2");
    fixture.Edit("txt_sin2")->setText("80");
    fixture.Edit("txt_step")->setText("3");
    fixture.Button("btn_exit")->click();
    QVERIFY(!fixture.Window().isVisible());
    QCOMPARE(ReadBytes(fixture.SettingsPath()).size(), kRecordBytes);
    QVERIFY(!fixture.Session().ProfileBuffersAllocated);

    // The next start loads the stored profile and keeps the stored parameters, not the
    // defaults that profile would suggest.
    fixture.Discard();
    fixture.Open();
    QCOMPARE(fixture.platform.messages.size(), std::size_t{0});
    QCOMPARE(fixture.Text("txt_data"), QString::fromStdString(profile));
    QCOMPARE(fixture.Text("txt_grid"), QString::fromStdString(fixture.PathOf("section.grd")));
    QCOMPARE(fixture.Text("txt_start"), QStringLiteral("12.5"));
    QCOMPARE(fixture.Text("txt_end"), QStringLiteral("100"));
    QCOMPARE(fixture.Text("txt_sin1"), QStringLiteral("2"));
    QCOMPARE(fixture.Text("txt_sin2"), QStringLiteral("80"));
    QCOMPARE(fixture.Text("txt_step"), QStringLiteral("3"));
    QCOMPARE(fixture.Label("Label6")->text(), QStringLiteral("End number of Fourier coeff. N*(max 100)"));
    QCOMPARE(fixture.Session().PointCount, 101);
    QVERIFY(fixture.Session().ProfileBuffersAllocated);
    QVERIFY(fixture.Button("btn_calc")->isEnabled());
    QVERIFY(!fixture.Button("btn_save")->isEnabled());
    QCOMPARE(fixture.Text("txt_uba"), QStringLiteral("1"));
    QCOMPARE(fixture.Arrows()->Position(), 1);
    for (const char* panel : {"img_m", "img_gn", "img_uba", "img_depth"}) {
      QVERIFY2(IsBlankPanel(fixture.Panel(panel)->Picture()), panel);
    }
  }

  void ExitWithoutAProfileStillWrites() {
    WindowFixture fixture;
    fixture.Open();
    fixture.Button("btn_exit")->click();
    QCOMPARE(ReadBytes(fixture.SettingsPath()).size(), kRecordBytes);
    SettingsRecord record{};
    QCOMPARE(quilmar::ReadSettingsFile(fixture.SettingsPath(), record).kind,
             quilmar::SettingsReadKind::Read);
    QCOMPARE(record.EndNumber, 99);
    QCOMPARE(record.CbaColumn, 1);
    QCOMPARE(record.PointCount, 0);
  }

  void CloseBoxLeavesTheFileAsItWas() {
    WindowFixture fixture;
    WriteRecord(fixture.SettingsPath(), StoredRecord("", 50), kRecordBytes);
    const std::vector<char> before = ReadBytes(fixture.SettingsPath());
    fixture.Open();
    fixture.Edit("txt_start")->setText("7");
    fixture.Edit("txt_grid")->setText("/elsewhere/other.grd");
    fixture.Window().close();
    fixture.Discard();
    QCOMPARE(ReadBytes(fixture.SettingsPath()), before);
    fixture.Open();
    QCOMPARE(fixture.Text("txt_start"), QStringLiteral("12.5"));
  }

  // Stored texts and numbers come back as typed; an empty InputFile loads nothing; the
  // caption of Label6 follows the stored count even when no profile loads.
  void StoredRecordFillsTheControls() {
    WindowFixture fixture;
    WriteRecord(fixture.SettingsPath(), StoredRecord("/no/such/profile.txt", 100), kRecordBytes);
    fixture.Open();
    QCOMPARE(fixture.platform.messages.size(), std::size_t{0});
    QCOMPARE(fixture.Text("txt_data"), QStringLiteral("/no/such/profile.txt"));
    QCOMPARE(fixture.Text("txt_grid"), QStringLiteral("/grids/line1.grd"));
    QCOMPARE(fixture.Combo("cmb_point")->currentIndex(), 0);
    QCOMPARE(fixture.Combo("cmb_uba")->currentIndex(), 2);
    QCOMPARE(fixture.Text("txt_start"), QStringLiteral("12.5"));
    QCOMPARE(fixture.Text("txt_end"), QStringLiteral("250"));
    QCOMPARE(fixture.Text("txt_sin1"), QStringLiteral("3"));
    QCOMPARE(fixture.Text("txt_sin2"), QStringLiteral("77"));
    QCOMPARE(fixture.Text("txt_step"), QStringLiteral("4"));
    QCOMPARE(fixture.Label("Label6")->text(), QStringLiteral("End number of Fourier coeff. N*(max 99)"));
    QCOMPARE(fixture.Session().PointCount, 100);  // bounds txt_sin2 until a load
    QVERIFY(!fixture.Button("btn_calc")->isEnabled());
  }

  // An unevenly spaced stored profile is asked about at start too; the stored parameters
  // stay whatever the answer.
  void StoredUnevenProfileIsAskedAboutAndKeepsTheParameters() {
    for (const quilmar::BoxAnswer answer : {quilmar::BoxAnswer::No, quilmar::BoxAnswer::Yes}) {
      WindowFixture fixture;
      SettingsRecord record = StoredRecord(quilmar::testing::RealProfile("clvf_geysers_sw_ne.txt"), 100);
      record.CbaColumn = 1;
      WriteRecord(fixture.SettingsPath(), record, kRecordBytes);
      fixture.platform.yesNoAnswers.push_back(answer);
      fixture.Open();
      QCOMPARE(fixture.platform.messages.size(), std::size_t{1});
      QCOMPARE(fixture.platform.messages[0].caption, std::string("Uneven spacing"));
      QCOMPARE(fixture.Session().PointCount, answer == quilmar::BoxAnswer::Yes ? 327 : 138);
      QCOMPARE(fixture.Text("txt_sin2"), QStringLiteral("77"));
      QCOMPARE(fixture.Text("txt_end"), QStringLiteral("250"));
      QVERIFY(fixture.Button("btn_calc")->isEnabled());
    }
  }

  // A profile that has gained points since: PointCount is the new count, Label6 the old.
  void StoredProfileWithAnotherPointCount() {
    WindowFixture fixture;
    const std::string profile = WriteSmoothProfile(fixture.PathOf("line.txt"), 30);
    SettingsRecord record = StoredRecord(profile, 100);
    record.CbaColumn = 1;
    WriteRecord(fixture.SettingsPath(), record, kRecordBytes);
    fixture.Open();
    QCOMPARE(fixture.Session().PointCount, 30);
    QCOMPARE(fixture.Label("Label6")->text(), QStringLiteral("End number of Fourier coeff. N*(max 99)"));
    QCOMPARE(fixture.Text("txt_sin2"), QStringLiteral("77"));
    QVERIFY(fixture.Button("btn_calc")->isEnabled());
  }

  void FilesOfEveryLength_data() {
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QString>("inputFile");
    QTest::addColumn<int>("cbaColumn");
    QTest::addColumn<QString>("endDepth");
    QTest::addColumn<QString>("lastN");
    QTest::addColumn<QString>("label6Max");
    // An empty file reads as a record of zeros.
    QTest::newRow("0 bytes") << 0 << "" << 0 << "0" << "0" << "-1";
    // Up to the end of StartDepth: the rest of the record stays zero.
    QTest::newRow("526 bytes") << 526 << "" << 2 << "0" << "0" << "-1";
    QTest::newRow("550 bytes") << 550 << "" << 2 << "250" << "77" << "41";
    QTest::newRow("longer: only 550 read") << 700 << "" << 2 << "250" << "77" << "41";
  }
  void FilesOfEveryLength() {
    QFETCH(int, bytes);
    QFETCH(QString, inputFile);
    QFETCH(int, cbaColumn);
    QFETCH(QString, endDepth);
    QFETCH(QString, lastN);
    QFETCH(QString, label6Max);
    WindowFixture fixture;
    WriteRecord(fixture.SettingsPath(), StoredRecord(inputFile.toStdString(), 42),
                static_cast<std::size_t>(bytes));
    fixture.Open();
    QCOMPARE(fixture.platform.messages.size(), std::size_t{0});
    QCOMPARE(fixture.Text("txt_data"), inputFile);
    QCOMPARE(fixture.Combo("cmb_uba")->currentIndex(), cbaColumn);
    QCOMPARE(fixture.Text("txt_end"), endDepth);
    QCOMPARE(fixture.Text("txt_sin2"), lastN);
    QCOMPARE(fixture.Label("Label6")->text(),
             "End number of Fourier coeff. N*(max " + label6Max + ")");
    QVERIFY(!fixture.Button("btn_calc")->isEnabled());
  }

  void UnreadableFileKeepsTheDefaults() {
    WindowFixture fixture;
    std::filesystem::create_directory(fixture.SettingsPath());
    fixture.Open();
    QCOMPARE(fixture.platform.Texts(),
             std::vector<std::string>{"Error by read config file - use default values"});
    QCOMPARE(fixture.platform.messages[0].caption, std::string());
    QCOMPARE(fixture.Text("txt_sin2"), QStringLiteral("99"));
    QVERIFY(IsBlankPanel(fixture.Panel("img_uba")->Picture()));
  }

  // A field that never lost the focus can hold what no number is; the old file stays
  // whole, and the window closes as usual.
  void FailedSaveKeepsTheOldFileAndCloses() {
    WindowFixture fixture;
    WriteRecord(fixture.SettingsPath(), StoredRecord("", 50), kRecordBytes);
    const std::vector<char> before = ReadBytes(fixture.SettingsPath());
    fixture.Open();
    fixture.Edit("txt_start")->setText("");
    fixture.Button("btn_exit")->click();
    QCOMPARE(fixture.platform.messages.size(), std::size_t{1});
    QCOMPARE(fixture.platform.messages[0].text, std::string("Error by save config file"));
    QCOMPARE(fixture.platform.messages[0].caption, std::string("Eror"));
    QVERIFY(!fixture.Window().isVisible());
    QCOMPARE(ReadBytes(fixture.SettingsPath()), before);
  }

  // Paths longer than a field are cut to 254 bytes; nothing spills into the next field.
  void LongPathIsCutToItsField() {
    WindowFixture fixture;
    fixture.Open();
    const QString longPath = "/" + QString(300, QChar('p'));
    fixture.Edit("txt_data")->setText(longPath);
    fixture.Button("btn_exit")->click();
    SettingsRecord record{};
    QCOMPARE(quilmar::ReadSettingsFile(fixture.SettingsPath(), record).kind,
             quilmar::SettingsReadKind::Read);
    QCOMPARE(quilmar::SettingsText(record.InputFile), longPath.left(254).toStdString());
    QCOMPARE(quilmar::SettingsText(record.GridName), std::string());
  }
};

QTEST_MAIN(WindowSettingsTest)
#include "window_settings_test.moc"
