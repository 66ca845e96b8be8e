// Saving grids and settings where the disk or the file system refuses: the matching
// message, the old file whole, and never a file left that passes for a saved grid.
//
// Missing folders, /dev/full and a settings path that is a folder are covered beside the
// grid and settings code; here are the permission cases (run as an unprivileged user
// also when the tests run as root) and a disk that fills in the middle of a file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "core/settings_file.h"
#include "gridfile/grid_saving.h"
#include "gridfile/surfer_grid.h"
#include "session/tng_session.h"
#include "tests/hardening/hardening_support.h"
#include "tests/hardening/unprivileged.h"
#include "tests/support/recording_message_sink.h"
#include "tests/support/scratch_dir.h"

namespace quilmar {
namespace {

namespace fs = std::filesystem;
using testing_support::BytesOf;
using testing_support::NamesIn;
using testing_support::NewSession;
using testing_support::RunUnprivileged;
using testing_support::ScratchDir;

// A session that has finished a sweep: `points` columns of `levels` nodes, N* 12.
std::unique_ptr<TngSession> SweptSession(int32_t points, int32_t levels) {
  return testing_support::SweptSession(
      points, levels, [](int32_t p, int32_t e) { return static_cast<float>(p + 0.5 * e); });
}

SettingsRecord RecordOf(char fill) {
  SettingsRecord record;
  std::memset(&record, fill, sizeof record);
  return record;
}

// ---------------------------------------------------------------------------------------
// The file system refuses by permission. Each case prepares its folder as root (or the
// user running the tests) and checks as a user who may not write or read there.

struct PermissionCase {
  const char* name;
  // Prepares `folder` and returns the check, which gives "" when the behaviour holds.
  std::function<std::function<std::string()>(const fs::path& folder)> prepare;
};
void PrintTo(const PermissionCase& c, std::ostream* os) { *os << c.name; }

std::string ExpectOneMessage(const RecordingMessageSink& messages, const std::string& text) {
  if (messages.entries.size() != 1) {
    return "expected one message, got " + std::to_string(messages.entries.size());
  }
  if (messages.entries[0].text != text) return "message was \"" + messages.entries[0].text + "\"";
  return {};
}

const PermissionCase kPermissionCases[] = {
    {"GridIntoReadOnlyFolder",
     [](const fs::path& folder) -> std::function<std::string()> {
       fs::permissions(folder, fs::perms(0555));
       std::shared_ptr<TngSession> s = SweptSession(3, 2);
       return [folder, s] {
         RecordingMessageSink messages;
         const std::string name = (folder / "line1_0012.grd").string();
         if (SaveCurrentGrid(*s, (folder / "line1.grd").string(), messages).kind ==
             GridSaveKind::Saved)
           return std::string("saved");
         if (std::string m = ExpectOneMessage(messages, "Error by opening %s file: " + name); !m.empty()) {
           return m;
         }
         return fs::is_empty(folder) ? std::string() : std::string("a file was left in the folder");
       };
     }},
    // Regression: a grid the user may write, in a folder that takes no new file, was
    // written in place, and a kill or a full disk during that write cut it.
    {"WritableGridInReadOnlyFolder",
     [](const fs::path& folder) -> std::function<std::string()> {
       const std::string name = (folder / "line1_0012.grd").string();
       std::ofstream(name, std::ios::binary) << "an older grid anyone may write";
       fs::permissions(name, fs::perms(0666));
       fs::permissions(folder, fs::perms(0555));
       std::shared_ptr<TngSession> s = SweptSession(3, 2);
       return [folder, name, s] {
         RecordingMessageSink messages;
         const GridSaveOutcome outcome = SaveCurrentGrid(*s, (folder / "line1.grd").string(), messages);
         if (outcome.kind != GridSaveKind::OpenFailed) return std::string("not refused at opening");
         if (outcome.reason.error != EACCES) return "reason: " + outcome.reason.text;
         return BytesOf(name) == "an older grid anyone may write"
                    ? std::string()
                    : std::string("the grid was written in place");
       };
     }},
    {"GridOverReadOnlyFile",
     [](const fs::path& folder) -> std::function<std::string()> {
       fs::permissions(folder, fs::perms(0777));
       const std::string name = (folder / "line1_0012.grd").string();
       std::ofstream(name, std::ios::binary) << "an older grid the user protected";
       fs::permissions(name, fs::perms(0444));
       std::shared_ptr<TngSession> s = SweptSession(3, 2);
       return [folder, name, s] {
         RecordingMessageSink messages;
         if (SaveCurrentGrid(*s, (folder / "line1.grd").string(), messages).kind ==
             GridSaveKind::Saved)
           return std::string("saved");
         if (std::string m = ExpectOneMessage(messages, "Error by opening %s file: " + name); !m.empty()) {
           return m;
         }
         return BytesOf(name) == "an older grid the user protected"
                    ? std::string()
                    : std::string("the read-only file was changed");
       };
     }},
    {"SettingsIntoReadOnlyFolder",
     [](const fs::path& folder) -> std::function<std::string()> {
       const std::string path = (folder / "quilmar-tng.cfg").string();
       std::ofstream(path, std::ios::binary) << std::string(550, 'o');
       fs::permissions(folder, fs::perms(0555));
       return [folder, path] {
         if (WriteSettingsFile(path, RecordOf('n')).kind == SettingsWriteKind::Written)
           return std::string("saved");
         if (BytesOf(path) != std::string(550, 'o')) return std::string("the old settings changed");
         return NamesIn(folder) == std::set<std::string>{"quilmar-tng.cfg"}
                    ? std::string()
                    : std::string("a temporary file was left");
       };
     }},
    {"SettingsFileUnreadable",
     [](const fs::path& folder) -> std::function<std::string()> {
       const std::string path = (folder / "quilmar-tng.cfg").string();
       std::ofstream(path, std::ios::binary) << std::string(550, 'o');
       fs::permissions(path, fs::perms(0200));
       return [path] {
         SettingsRecord record = RecordOf('x');
         return ReadSettingsFile(path, record).kind == SettingsReadKind::Failed
                    ? std::string()
                    : std::string("an unreadable settings file did not fail");
       };
     }},
};

class PermissionRefused : public testing::TestWithParam<PermissionCase> {};

TEST_P(PermissionRefused, GivesItsMessageAndKeepsWhatIsThere) {
  ScratchDir dir;
  // The unprivileged user must reach the case's folder.
  fs::permissions(dir.root(), fs::perms(0755));
  const fs::path folder = dir.root() / "case";
  fs::create_directory(folder);
  const std::function<std::string()> check = GetParam().prepare(folder);
  const std::optional<std::string> failure = RunUnprivileged(check);
  if (!failure) GTEST_SKIP() << "running as root and cannot drop to an unprivileged user";
  EXPECT_EQ(*failure, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, PermissionRefused, testing::ValuesIn(kPermissionCases),
                         [](const testing::TestParamInfo<PermissionCase>& tested) {
                           return std::string(tested.param.name);
                         });

// ---------------------------------------------------------------------------------------
// The disk fills in the middle of a file, as a file size limit makes it do (for root too).

class DiskFillsMidway : public testing::Test {
 protected:
  // Writes beyond `bytes` into any file fail from now to the end of the test.
  void LimitFileSize(rlim_t bytes) {
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_), 0);
    if (saved_.rlim_cur != RLIM_INFINITY && saved_.rlim_cur < bytes) GTEST_SKIP() << "file size limited";
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
    limited_ = true;
  }
  void Unlimit() {
    if (!limited_) return;
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
    limited_ = false;
  }
  void TearDown() override { Unlimit(); }

  ScratchDir dir;

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = SIG_DFL;
  bool limited_ = false;
};

// No cut file takes the grid's name, so nothing can pass for a saved grid. The section
// stays and saves once there is room again.
TEST_F(DiskFillsMidway, GridSaveSaysWritingFailedAndLeavesNoCompleteGrid) {
  constexpr int32_t kPoints = 2000;  // 8000-byte rows, more than the stream buffers
  auto s = SweptSession(kPoints, 6);
  const std::string text = dir.PathOf("line1.grd");
  const std::string name = dir.PathOf("line1_0012.grd");
  RecordingMessageSink messages;
  LimitFileSize(56 + 2 * 4 * kPoints + 100);
  EXPECT_EQ(SaveCurrentGrid(*s, text, messages).kind, GridSaveKind::WriteFailed);
  Unlimit();
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].text, "Error by writing to file: " + name);

  SurferGrid partial;
  std::string error;
  EXPECT_FALSE(ReadSurferGrid(name, partial, error)) << "a cut grid reads as complete";
  EXPECT_TRUE(s->ResultsReady);

  messages.entries.clear();
  ASSERT_EQ(SaveCurrentGrid(*s, text, messages).kind, GridSaveKind::Saved);
  EXPECT_EQ(messages.entries.at(0).text, "Grid " + name + " saved OK");
  SurferGrid whole;
  ASSERT_TRUE(ReadSurferGrid(name, whole, error)) << error;
  EXPECT_EQ(whole.values.back(), s->GridRows[kPoints - 1][5]);
}

TEST_F(DiskFillsMidway, SettingsSaveFailsAndKeepsTheOldFileWhole) {
  const std::string path = dir.PathOf("quilmar-tng.cfg");
  std::ofstream(path, std::ios::binary) << std::string(550, 'o');
  LimitFileSize(100);
  EXPECT_EQ(WriteSettingsFile(path, RecordOf('n')).kind, SettingsWriteKind::Failed);
  Unlimit();
  EXPECT_EQ(BytesOf(path), std::string(550, 'o'));
  EXPECT_EQ(NamesIn(dir.root()), std::set<std::string>{"quilmar-tng.cfg"});
}

}  // namespace
}  // namespace quilmar
