// Save grid and Exit in the window when the disk refuses: the message the user sees, the
// results still there to save again, the old settings file whole.
#include <QTest>
#include <csignal>
#include <filesystem>
#include <optional>
#include <sys/resource.h>

#include "gridfile/grid_saving.h"
#include "gridfile/surfer_grid.h"
#include "window_fixture.h"

using quilmar::testing::ReadBytes;
using quilmar::testing::WindowFixture;
using quilmar::testing::WriteSmoothProfile;

namespace {

// The sweep below ends at N* 39, one less than this, and the 1496 bytes worked out for the section
// follow from it too, so change them together.
constexpr int kPoints = 40;

// While alive, writes beyond `bytes` into any file fail, for root too.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // By default SIGXFSZ kills the process at the first write past the limit; ignored, it lets
    // that write fail with EFBIG, which the program can report.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    // Only the soft limit drops. The hard one stays, so the destructor may raise the soft limit
    // again without privileges.
    lowered.rlim_cur = bytes;
    active_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  ~FileSizeLimit() {
    // The limit goes back before the handler, so no write can meet the lowered limit with the
    // default action in force.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool active() const { return active_; }

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = SIG_DFL;
  bool active_ = false;
};

// The refusal comes at three stages: the open fails, the file opens but takes no bytes, or it
// takes some bytes and then no more.
enum class Refusal { MissingFolder, FullDevice, FillsMidway };

}  // namespace

// Lets QtTest keep the enum in a QVariant, which the data column and QFETCH need.
Q_DECLARE_METATYPE(Refusal)

class WindowFailingDiskTest : public QObject {
  Q_OBJECT

 private slots:
  void SaveGridRefusedKeepsTheResults_data() {
    QTest::addColumn<Refusal>("refusal");
    QTest::addColumn<QString>("message");  // followed by the file name
    // The %s is expected literally: the file name is appended to the text, not put in its place.
    QTest::newRow("missing folder") << Refusal::MissingFolder << "Error by opening %s file: ";
    QTest::newRow("full device") << Refusal::FullDevice << "Error by writing to file: ";
    QTest::newRow("disk fills midway") << Refusal::FillsMidway << "Error by writing to file: ";
  }
  void SaveGridRefusedKeepsTheResults() {
    QFETCH(Refusal, refusal);
    QFETCH(QString, message);
    WindowFixture fixture;
    fixture.Open();
    fixture.LoadAndCalc(WriteSmoothProfile(fixture.PathOf("line.txt"), kPoints), "1", "39", "1");
    QVERIFY(fixture.Session().ResultsReady);
    fixture.platform.messages.clear();

    std::string text = fixture.PathOf("line.grd");
    if (refusal == Refusal::MissingFolder) text = fixture.PathOf("absent/line.grd");
    // The save writes to a name derived from the typed one and the current N*, so the link and the
    // expected message need this name, not the typed one.
    const std::string name = quilmar::GridFileNameForN(text, fixture.Session().NCurrent);
    if (refusal == Refusal::FullDevice) {
      if (!std::filesystem::exists("/dev/full")) QSKIP("no /dev/full");
      // /dev/full opens normally and answers writes with ENOSPC.
      std::filesystem::create_symlink("/dev/full", name);
    }
    fixture.Edit("txt_grid")->setText(QString::fromStdString(text));
    {
      // 100 bytes past the header: the section of 40 points by 9 levels takes 1496.
      std::optional<FileSizeLimit> limit;
      if (refusal == Refusal::FillsMidway) {
        // The limit is 156 bytes, while the whole file takes 56 + 40 * 9 * 4 = 1496, so the write
        // breaks off inside the values.
        limit.emplace(56 + 100);
        QVERIFY(limit->active());
      }
      fixture.Button("btn_save")->click();
    }
    QCOMPARE(fixture.platform.Texts(), std::vector<std::string>{message.toStdString() + name});
    QCOMPARE(fixture.platform.messages[0].caption, std::string());
    if (refusal == Refusal::FillsMidway) {
      quilmar::SurferGrid cut;
      std::string error;
      QVERIFY2(!quilmar::ReadSurferGrid(name, cut, error), "a cut grid reads as complete");
    }

    // The section is still there and saves where there is room.
    QVERIFY(fixture.Session().ResultsReady);
    QVERIFY(fixture.Button("btn_save")->isEnabled());
    fixture.platform.messages.clear();
    // A new name in the existing folder, since in the full device case the old one still links to
    // /dev/full.
    const std::string good = fixture.PathOf("again.grd");
    fixture.Edit("txt_grid")->setText(QString::fromStdString(good));
    fixture.Button("btn_save")->click();
    const std::string saved = quilmar::GridFileNameForN(good, fixture.Session().NCurrent);
    QCOMPARE(fixture.platform.Texts(), std::vector<std::string>{"Grid " + saved + " saved OK"});
    quilmar::SurferGrid grid;
    std::string error;
    QVERIFY2(quilmar::ReadSurferGrid(saved, grid, error), error.c_str());
  }

  void ExitOnAFullDiskKeepsTheOldSettings() {
    WindowFixture fixture;
    fixture.Open();
    fixture.Button("btn_exit")->click();  // a first, whole settings file
    const std::vector<char> before = ReadBytes(fixture.SettingsPath());
    // Makes sure the baseline is a whole record, so that the comparison at the end cannot pass on
    // two empty reads.
    QCOMPARE(before.size(), sizeof(quilmar::SettingsRecord));

    fixture.Open();
    fixture.Edit("txt_grid")->setText(QString::fromStdString(fixture.PathOf("other.grd")));
    fixture.platform.messages.clear();
    {
      // Must stay below the size of the settings record, or the second Exit would succeed.
      FileSizeLimit limit(100);
      QVERIFY(limit.active());
      fixture.Button("btn_exit")->click();
    }
    QCOMPARE(fixture.platform.Texts(), std::vector<std::string>{"Error by save config file"});
    QCOMPARE(fixture.platform.messages[0].caption, std::string("Eror"));
    // A failed save does not keep the window open.
    QVERIFY(!fixture.Window().isVisible());
    QCOMPARE(ReadBytes(fixture.SettingsPath()), before);
  }
};

QTEST_MAIN(WindowFailingDiskTest)
#include "window_failing_disk_test.moc"
