// Saving grids and settings onto a file system that has run out of inodes or space, or
// is mounted read-only: the save is refused or fails with its message and the system's
// reason, the file saved before stays whole, and nothing is left beside it.
//
// Each case runs on a small tmpfs of its own (tests/hardening/private_mount.h); where the
// tests may not mount, the cases are skipped.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "core/settings_file.h"
#include "session/tng_session.h"
#include "gridfile/grid_saving.h"
#include "tests/hardening/hardening_support.h"
#include "tests/hardening/private_mount.h"
#include "tests/support/recording_message_sink.h"
#include "tests/support/scratch_dir.h"

namespace quilmar {
namespace {

namespace fs = std::filesystem;
using testing_support::BytesOf;
using testing_support::NamesIn;
using testing_support::RunOnPrivateTmpfs;
using testing_support::ScratchDir;

// A swept session of `points` by `levels` nodes, each node holding `value`, N* 12.
std::unique_ptr<TngSession> SweptSession(int32_t points, int32_t levels, float value) {
  return testing_support::SweptSession(points, levels, [value](int32_t, int32_t) { return value; });
}

// Takes every free inode of the file system: empty files until none can be made.
std::set<std::string> FillInodes(const fs::path& folder) {
  std::set<std::string> made;
  for (int i = 0; i < 100000; ++i) {
    const std::string name = "inode_" + std::to_string(i);
    const int fd = ::open((folder / name).c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) break;
    ::close(fd);
    made.insert(name);
  }
  return made;
}

// Takes every free block: one file grown until the disk is full.
void FillSpace(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::string block(4096, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  ::close(fd);
}

enum class Saved { Grid, Settings };

struct FullCase {
  const char* name;
  const char* limits;  // tmpfs options
  Saved saved;
  bool noInodeLeft;
  bool noSpaceLeft;
  bool readOnly;
  int32_t newPoints;  // the new grid, 50 levels deep (the old one: 44 points, 8,856 bytes)
  GridSaveKind gridKind;
  int error;  // the system's reason
};
void PrintTo(const FullCase& c, std::ostream* os) { *os << c.name; }

class FullFileSystem : public testing::TestWithParam<FullCase> {};

// Saves the old file, takes the file system's inodes or space or makes it read-only, then
// saves the new one; gives "" when the refusal was right and the old file whole.
std::string SaveOntoFullFileSystem(const FullCase& c, const fs::path& root) {
  const fs::path folder = root / "grids";
  fs::create_directory(folder);
  const fs::path target = folder / (c.saved == Saved::Grid ? "line1_0012.grd" : "quilmar-tng.cfg");
  SettingsRecord oldRecord;
  std::memset(&oldRecord, 'o', sizeof oldRecord);
  RecordingMessageSink messages;
  if (c.saved == Saved::Grid) {
    const auto old = SweptSession(44, 50, 1.0f);
    if (SaveCurrentGrid(*old, (folder / "line1.grd").string(), messages).kind != GridSaveKind::Saved) {
      return "the old grid could not be saved";
    }
  } else if (WriteSettingsFile(target.string(), oldRecord).kind != SettingsWriteKind::Written) {
    return "the old settings could not be saved";
  }
  const std::string oldBytes = BytesOf(target);
  std::set<std::string> expectedNames = {target.filename()};
  if (c.noInodeLeft) expectedNames.merge(FillInodes(folder));
  if (c.noSpaceLeft) FillSpace(root / "space");
  if (c.readOnly && !testing_support::RemountReadOnly(root)) return "cannot remount read-only";

  std::string failure;
  if (c.saved == Saved::Grid) {
    const auto fresh = SweptSession(c.newPoints, 50, 2.0f);
    messages.entries.clear();
    const GridSaveOutcome outcome = SaveCurrentGrid(*fresh, (folder / "line1.grd").string(), messages);
    if (outcome.kind != c.gridKind) failure += "the save ended as kind " + std::to_string(int(outcome.kind)) + "; ";
    if (outcome.reason.error != c.error) {
      failure += "reason " + std::to_string(outcome.reason.error) + " (" + outcome.reason.text + "); ";
    }
    const std::string prefix =
        c.gridKind == GridSaveKind::OpenFailed ? "Error by opening %s file: " : "Error by writing to file: ";
    if (messages.entries.size() != 1 || messages.entries[0].text != prefix + target.string()) {
      failure += "not the one message \"" + prefix + "\"; ";
    }
  } else {
    SettingsRecord fresh;
    std::memset(&fresh, 'n', sizeof fresh);
    const SettingsWriteOutcome outcome = WriteSettingsFile(target.string(), fresh);
    if (outcome.kind != SettingsWriteKind::Failed) failure += "the settings were written; ";
    if (outcome.reason.error != c.error) failure += "reason " + outcome.reason.text + "; ";
  }
  if (BytesOf(target) != oldBytes) failure += "the old file changed; ";
  if (NamesIn(folder) != expectedNames) failure += "a file was left beside it; ";
  return failure;
}

TEST_P(FullFileSystem, RefusesWithTheReasonAndKeepsTheOldFileWhole) {
  const FullCase& c = GetParam();
  ScratchDir dir;
  const fs::path mountPoint = dir.root() / "fs";
  fs::create_directory(mountPoint);
  const std::optional<std::string> failure =
      RunOnPrivateTmpfs(mountPoint, c.limits, [&c](const fs::path& root) {
        return SaveOntoFullFileSystem(c, root);
      });
  if (!failure) GTEST_SKIP() << "may not mount a file system of its own here";
  EXPECT_EQ(*failure, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FullFileSystem,
    testing::Values(
        // Regression: with no inode for a new file the old grid was written in place, and
        // with no space either it was left cut.
        FullCase{"GridWithNoInodeLeft", "size=1m,nr_inodes=64", Saved::Grid, true, false, false,
                 44, GridSaveKind::OpenFailed, ENOSPC},
        FullCase{"GridWithNoInodeNorSpaceLeft", "size=64k,nr_inodes=64", Saved::Grid, true, true,
                 false, 44, GridSaveKind::OpenFailed, ENOSPC},
        FullCase{"GridOnReadOnlyFileSystem", "size=1m", Saved::Grid, false, false, true, 44,
                 GridSaveKind::OpenFailed, EROFS},
        FullCase{"GridLargerThanTheSpaceLeft", "size=256k", Saved::Grid, false, false, false,
                 2000, GridSaveKind::WriteFailed, ENOSPC},
        FullCase{"SettingsWithNoInodeLeft", "size=1m,nr_inodes=64", Saved::Settings, true, false,
                 false, 0, GridSaveKind::OpenFailed, ENOSPC},
        FullCase{"SettingsOnReadOnlyFileSystem", "size=1m", Saved::Settings, false, false, true, 0,
                 GridSaveKind::OpenFailed, EROFS}),
    [](const testing::TestParamInfo<FullCase>& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace quilmar
