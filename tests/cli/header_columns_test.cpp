// A profile's columns chosen by the names in its header line: the same run as by letter,
// and a name the header lacks refused with the header listed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "batch_test_support.h"

namespace quilmar {
namespace {

using testing_support::BatchResult;
using testing_support::RunBatchCommand;
using testing_support::ScratchDir;
using ::testing::HasSubstr;

// A cylinder's anomaly behind a comment, in the third and second columns of a table.
std::string NamedProfile(const char* separator) {
  // Puts the station label first, so Distance is column C and CBA column B: neither sits where a
  // count from the first column would expect it. The comment line above the header makes the
  // reader skip a line before it finds the names.
  std::string text = std::string("/ made for the test\nstation") + separator + "CBA" + separator +
                     "Distance\n";
  for (int i = 0; i <= 100; ++i) {
    const double x = 10.0 * i;
    // Peaks at 1000 for x = 500 and falls to about 38.46 at both ends, x = 0 and x = 1000.
    const double cba = 1000.0 * 100 / ((x - 500) * (x - 500) + 100.0 * 100);
    char row[80];
    std::snprintf(row, sizeof row, "S%d%s%.6f%s%.1f\n", i, separator, cba, separator, x);
    text += row;
  }
  return text;
}

TEST(HeaderColumns, NamesChooseTheColumnsAsLettersDo) {
  ScratchDir scratch;
  for (const auto& [separator, delimiter] : std::vector<std::pair<const char*, const char*>>{
           {" ", "space"}, {",", ","}, {"\t", "tab"}}) {
    SCOPED_TRACE(delimiter);
    const std::string profile = scratch.Write("named.txt", NamedProfile(separator));
    // The names are given in lower case while the header has Distance and CBA, so the match has to
    // ignore case.
    const BatchResult byName = RunBatchCommand({profile, "--x-column", "distance", "--cba-column",
                                                "cba", "--delimiter", delimiter, "--grid-name",
                                                scratch.PathOf("a.grd"), "-q"});
    const BatchResult byLetter = RunBatchCommand({profile, "--x-column", "C", "--cba-column", "B",
                                                  "--delimiter", delimiter, "--grid-name",
                                                  scratch.PathOf("b.grd"), "-q"});
    // Both statuses are checked first, since two runs failing alike would also print equal text.
    ASSERT_EQ(byName.status, 0) << byName.err;
    ASSERT_EQ(byLetter.status, 0) << byLetter.err;
    // The grids go to different files, a.grd and b.grd, and are not compared themselves; the
    // equality rests on what both runs print.
    EXPECT_EQ(byName.out, byLetter.out);
    // Two empty outputs would be equal too, hence a least size.
    EXPECT_GT(byName.out.size(), 100u);
  }
}

TEST(HeaderColumns, ANameTheHeaderLacksIsRefusedWithTheHeader) {
  ScratchDir scratch;
  const std::string profile = scratch.Write("named.txt", NamedProfile(","));
  const BatchResult r = RunBatchCommand({profile, "--x-column", "offset", "--delimiter", ",",
                                         "--grid-name", scratch.PathOf("a.grd")});
  EXPECT_EQ(r.status, 2);
  // The header is expected rejoined with a comma and a blank, in its own upper and lower case, not
  // as the raw line of the file.
  EXPECT_THAT(r.err, HasSubstr("--x-column: " + profile +
                               " has no column 'offset'; its header is: station, CBA, Distance"));
  EXPECT_FALSE(std::filesystem::exists(scratch.PathOf("a.grd")));
  // A file without any header line says so.
  const std::string bare = scratch.Write("bare.txt", "/ only a comment\n\n");
  // A comment and an empty line leave nothing to list, so the message ends differently. This run
  // also takes the refusal through the other column option.
  const BatchResult none = RunBatchCommand({bare, "--cba-column", "cba", "--grid-name", scratch.PathOf("b.grd")});
  EXPECT_EQ(none.status, 2);
  EXPECT_THAT(none.err, HasSubstr("--cba-column: " + bare + " has no column 'cba': it has no header line"));
}

}  // namespace
}  // namespace quilmar
