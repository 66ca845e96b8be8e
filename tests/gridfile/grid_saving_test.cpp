// Saving the current section: the file name built from the grid-name text and N*, the
// transposed rows and header that reach the file, and the message of each outcome.
#include "gridfile/grid_saving.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "gridfile/surfer_grid.h"
#include "session/tng_session.h"
#include "tests/support/fresh_session.h"
#include "tests/support/recording_message_sink.h"
#include "tests/support/scratch_dir.h"

namespace quilmar {
namespace {

using testing_support::ScratchDir;

struct NameCase {
  const char* name;
  std::string text;
  int32_t nStar;
  std::string expected;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class GridFileNameTable : public testing::TestWithParam<NameCase> {};

TEST_P(GridFileNameTable, CutsTheLastExtensionAndAppendsN) {
  const NameCase& c = GetParam();
  EXPECT_EQ(GridFileNameForN(c.text, c.nStar), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridFileNameTable,
    testing::Values(
        NameCase{"WindowsWithExtension", "C:\\grids\\line1.grd", 12, "C:\\grids\\line1_0012.grd"},
        NameCase{"WindowsWithoutExtension", "C:\\grids\\line1", 12, "C:\\grids\\line1_0012.grd"},
        NameCase{"DotInWindowsFolder", "C:\\run.a\\line", 12, "C:\\run.a\\line_0012.grd"},
        NameCase{"TwoExtensions", "line1.dat.grd", 12, "line1.dat_0012.grd"},
        NameCase{"EmptyText", "", 12, "_0012.grd"},
        NameCase{"FiveDigitsNotCut", "line", 10000, "line_10000.grd"},
        NameCase{"OneDigitPadded", "/data/grids/line1.grd", 7, "/data/grids/line1_0007.grd"},
        // Regression: a dot in a Linux folder name is no extension.
        NameCase{"DotInLinuxFolder", "/data/run.a/line", 12, "/data/run.a/line_0012.grd"},
        NameCase{"LongNameKeptWhole", std::string(1000, 'g') + ".grd", 3,
                 std::string(1000, 'g') + "_0003.grd"}),
    [](const testing::TestParamInfo<NameCase>& tested) { return std::string(tested.param.name); });

// A session that has just finished a sweep over a 3-point profile with 2 depth levels.
class SaveCurrentGridTest : public testing::Test {
 protected:
  void SetUp() override {
    s.PointCount = 3;
    s.DepthLevelCount = 2;
    RecordingMessageSink quiet;
    ASSERT_TRUE(AllocGridBuffers(s.Section(), s.Profile().PointCount, quiet));
    // Point p, level entry e holds 10 p + e, so that a missing transpose shows.
    for (int p = 0; p < 3; ++p) {
      for (int e = 0; e < 2; ++e) s.GridRows[p][e] = static_cast<float>(10 * p + e);
    }
    s.XMin = 100.0;
    s.XMax = 300.0;
    s.TopZ = -5.0;
    s.BottomZ = -80.0;
    s.SectionMin = 0.5;
    s.SectionMax = 2.75;
    s.NCurrent = 12;
    s.ResultsReady = true;
  }
  std::unique_ptr<TngSession> session = testing_support::FreshSession();
  TngSession& s = *session;
  ScratchDir dir;
  RecordingMessageSink messages;
};

TEST_F(SaveCurrentGridTest, WritesTheTransposedSectionWithTheSessionsHeader) {
  const std::string text = dir.PathOf("line1.grd");
  const std::string name = dir.PathOf("line1_0012.grd");
  ASSERT_EQ(SaveCurrentGrid(s, text, messages).kind, GridSaveKind::Saved);
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].text, "Grid " + name + " saved OK");
  EXPECT_EQ(messages.entries[0].caption, "");

  SurferGrid grid;
  std::string error;
  ASSERT_TRUE(ReadSurferGrid(name, grid, error)) << error;
  EXPECT_EQ(std::string(grid.header.id, 4), "DSBB");
  EXPECT_EQ(grid.header.nx, 3);
  EXPECT_EQ(grid.header.ny, 2);
  EXPECT_EQ(grid.header.xlo, 100.0);
  EXPECT_EQ(grid.header.xhi, 300.0);
  EXPECT_EQ(grid.header.ylo, -80.0);
  EXPECT_EQ(grid.header.yhi, -5.0);
  EXPECT_EQ(grid.header.zlo, 0.5);
  EXPECT_EQ(grid.header.zhi, 2.75);
  EXPECT_EQ(std::memcmp(&grid.header, &s.GridHeader, sizeof grid.header), 0)
      << "the session keeps the header it wrote";
  // File row r gathers level entry r of every point.
  EXPECT_EQ(grid.values, (std::vector<float>{0, 10, 20, 1, 11, 21}));
}

TEST_F(SaveCurrentGridTest, SavingAgainOverwritesTheSameFile) {
  const std::string text = dir.PathOf("line1.grd");
  ASSERT_EQ(SaveCurrentGrid(s, text, messages).kind, GridSaveKind::Saved);
  s.GridRows[0][0] = 99.0f;
  ASSERT_EQ(SaveCurrentGrid(s, text, messages).kind, GridSaveKind::Saved);
  SurferGrid grid;
  std::string error;
  ASSERT_TRUE(ReadSurferGrid(dir.PathOf("line1_0012.grd"), grid, error)) << error;
  EXPECT_EQ(grid.values.front(), 99.0f);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.root()),
                          std::filesystem::directory_iterator()),
            1);
}

// Regression: a built name of 245 to 255 bytes is legal, yet a temporary name made by
// appending to it passed the limit and the save failed to open.
TEST_F(SaveCurrentGridTest, SavesUnderAFileNameOfTheLongestLegalLength) {
  const std::string text = dir.PathOf(std::string(246, 'g') + ".grd");
  const std::string name = dir.PathOf(std::string(246, 'g') + "_0012.grd");
  ASSERT_EQ(std::filesystem::path(name).filename().string().size(), 255u);
  for (int save = 0; save < 2; ++save) {  // new, then replacing
    EXPECT_EQ(SaveCurrentGrid(s, text, messages).kind, GridSaveKind::Saved);
  }
  SurferGrid grid;
  std::string error;
  EXPECT_TRUE(ReadSurferGrid(name, grid, error)) << error;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.root()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(SaveCurrentGridTest, NothingWhileResultsAreNotReady) {
  s.ResultsReady = false;
  const GridSaveOutcome outcome = SaveCurrentGrid(s, dir.PathOf("line1.grd"), messages);
  EXPECT_EQ(outcome.kind, GridSaveKind::NoResults);
  EXPECT_TRUE(outcome.message.empty());
  EXPECT_TRUE(messages.entries.empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir.root()));
}

TEST_F(SaveCurrentGridTest, MissingFolderGivesTheOpeningMessageUnformatted) {
  const std::string name = dir.PathOf("absent/line1_0012.grd");
  const GridSaveOutcome outcome = SaveCurrentGrid(s, dir.PathOf("absent/line1.grd"), messages);
  EXPECT_EQ(outcome.kind, GridSaveKind::OpenFailed);
  EXPECT_EQ(outcome.fileName, name);
  EXPECT_EQ(outcome.reason.error, ENOENT);
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].text, "Error by opening %s file: " + name);
  EXPECT_EQ(outcome.message, messages.entries[0].text);
}

TEST_F(SaveCurrentGridTest, FullDeviceGivesTheWritingMessage) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  // The built name always ends in _NNNN.grd, so reach the device through a link of that name.
  const std::string name = dir.PathOf("full_0012.grd");
  std::filesystem::create_symlink("/dev/full", name);
  const GridSaveOutcome outcome = SaveCurrentGrid(s, dir.PathOf("full.grd"), messages);
  EXPECT_EQ(outcome.kind, GridSaveKind::WriteFailed);
  EXPECT_EQ(outcome.reason.error, ENOSPC);
  EXPECT_EQ(outcome.reason.text, "No space left on device");
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].text, "Error by writing to file: " + name);
}

}  // namespace
}  // namespace quilmar
