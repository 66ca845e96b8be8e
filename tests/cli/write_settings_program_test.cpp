// quilmar-write-settings run as a program: the record it writes is the one the window
// reads back, and a text the record cannot hold whole writes nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "batch_test_support.h"
#include "core/settings_file.h"

namespace quilmar {
namespace {

using testing_support::ExamplePath;
using testing_support::ScratchDir;

// Hands the arguments to a shell as raw text, so a caller must quote any path that may hold a
// blank. The program's error text is discarded and only its exit status comes back. A run that did
// not end with a normal exit, or a shell that could not be started, gives -1, which no test here
// expects.
int RunWriter(const std::string& arguments) {
  const int raw = std::system(
      (std::string(QUILMAR_WRITE_SETTINGS_PROGRAM) + " " + arguments + " 2>/dev/null").c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(WriteSettingsProgram, WritesTheRecordTheWindowReads) {
  ScratchDir scratch;
  const std::string settings = scratch.PathOf("quilmar-tng.cfg");
  const std::string profile = ExamplePath("cylinder_150m.txt");
  // ASSERT, since without a written file nothing below has a record to look at. No option names
  // the CBA column, and the record is still expected to hold 1 for it, the second column.
  ASSERT_EQ(
      RunWriter("'" + settings + "' --profile '" + profile + "' --grid-name g.grd --x-column A" +
                " --h1 5 --h2 400.5 --n1 2 --n2 100 --step 3"),
      0);
  SettingsRecord record{};
  ASSERT_EQ(ReadSettingsFile(settings, record).kind, SettingsReadKind::Read);
  EXPECT_EQ(SettingsText(record.InputFile), profile);
  EXPECT_EQ(SettingsText(record.GridName), "g.grd");
  // The record is packed: its numbers are copied out before they are compared.
  const int32_t columns[] = {record.PointColumn, record.CbaColumn};
  const double depths[] = {record.StartDepth, record.EndDepth};
  const int32_t numbers[] = {record.StartNumber, record.EndNumber, record.StepNumber,
                             record.PointCount};
  EXPECT_EQ(columns[0], 0);
  EXPECT_EQ(columns[1], 1);
  EXPECT_EQ(depths[0], 5.0);
  EXPECT_EQ(depths[1], 400.5);
  EXPECT_EQ(numbers[0], 2);
  EXPECT_EQ(numbers[1], 100);
  EXPECT_EQ(numbers[2], 3);
  EXPECT_EQ(numbers[3], 101);  // counted in the profile itself
}

TEST(WriteSettingsProgram, RefusesWhatTheRecordCannotHoldAndWritesNothing) {
  ScratchDir scratch;
  const std::string settings = scratch.PathOf("quilmar-tng.cfg");
  const std::string profile = ExamplePath("cylinder_150m.txt");
  const std::string rest = " --h2 400 --n2 100 --step 1";
  // A grid name of 255 characters is one the record cannot hold whole, and it ends the run with
  // status 2, as the unreadable depth below does. An absent profile gives 1 instead.
  EXPECT_EQ(RunWriter("'" + settings + "' --profile '" + profile + "' --grid-name " +
                      std::string(255, 'g') + rest),
            2);
  EXPECT_EQ(RunWriter("'" + settings + "' --profile '" + scratch.PathOf("absent.txt") +
                      "' --grid-name g.grd" + rest),
            1);
  // Spells its options out instead of using rest, which would add a second, valid --h2 beside the
  // bad one.
  EXPECT_EQ(RunWriter("'" + settings + "' --profile '" + profile + "' --grid-name g.grd --h2 deep" +
                      " --n2 100 --step 1"),
            2);
  // One check serves all three runs: they name the same settings path in a fresh folder, so a file
  // left by any of them would be found here.
  EXPECT_FALSE(std::filesystem::exists(settings));
}

}  // namespace
}  // namespace quilmar
