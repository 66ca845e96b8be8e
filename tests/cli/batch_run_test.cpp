// One run of the batch tool in process: the table, the grids, the pictures, the exit
// statuses and the window's refusals.
#include "cli/batch_run.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "batch_test_support.h"
#include "report/sweep_table.h"
#include "gridfile/surfer_grid.h"

namespace quilmar {
namespace {

using testing_support::BatchResult;
using testing_support::BytesOf;
using testing_support::ExamplePath;
using testing_support::RunBatchCommand;
using testing_support::ScratchDir;
using testing_support::WriteWholeFile;

// One line of the table. The three result fields are empty texts for an N* whose section is blank,
// so they must not be turned into numbers without a check.
struct TableRow {
  int32_t nStar = 0;
  std::string gnMax;  // as written, so it compares exactly
  std::string depth;
  std::string x;
};

// Checks the header, then cuts each line at its commas. In 75,0.98,100,500 they stand at 2, 7 and
// 11, which gives the fields 75, 0.98, 100 and 500. The last field takes the rest of the line, so
// a surplus column would show up in x. An empty text fails the header check and gives no rows.
std::vector<TableRow> ParseTable(const std::string& csv) {
  std::vector<TableRow> rows;
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "n_star,gn_max,gn_max_depth_m,gn_max_x_m");
  while (std::getline(lines, line)) {
    TableRow row;
    const std::size_t a = line.find(',');
    const std::size_t b = line.find(',', a + 1);
    const std::size_t c = line.find(',', b + 1);
    EXPECT_NE(c, std::string::npos) << line;
    if (c == std::string::npos) break;
    row.nStar = std::stoi(line.substr(0, a));
    row.gnMax = line.substr(a + 1, b - a - 1);
    row.depth = line.substr(b + 1, c - b - 1);
    row.x = line.substr(c + 1);
    rows.push_back(row);
  }
  return rows;
}

// from_chars reads a decimal point whatever the locale is. On an empty or unreadable text it
// leaves the value alone, so the result stays NaN, and range checks such as depth >= 0 are then
// false and fail the test.
double Number(const std::string& text) {
  double value = std::nan("");
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Searches subfolders too and keeps bare file names, so files of the same name in two folders
// count as one. The set makes the comparison independent of the order the file system lists them
// in. The extension is given with its dot.
std::set<std::string> FilesIn(const ScratchDir& folder, const std::string& extension) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.root())) {
    if (entry.path().extension() == extension) names.insert(entry.path().filename().string());
  }
  return names;
}

// Writes "x cba" lines for x = 10 * (i - 1), i = 1..points.
void WriteProfile(const std::string& path, int points, const std::function<double(int)>& cba,
                  const std::string& before = "", const std::string& between = " ") {
  // The classic locale keeps the decimal point and leaves out digit grouping; 17 significant
  // digits are enough for a double to be read back unchanged.
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text.precision(17);
  // x starts at 0 and ends at 10 * (points - 1), so 250 points reach 2490 m. The text in before
  // stands in front of the CBA value, which is how a test puts an extra column between the two.
  for (int i = 1; i <= points; ++i) text << 10 * (i - 1) << between << before << cba(i) << '\n';
  WriteWholeFile(path, text.str());
}

// Follows one run through its outputs and holds them against each other: the table on standard
// output, the two grids, the messages and the source line. The example has 101 points 10 m apart,
// so the default step is floor((101 + 49) / 100) = 1 and N* runs from 1 to 100, one row each.
TEST(BatchRun, TableGridsAndSummaryAgree) {
  ScratchDir scratch;
  const BatchResult r = RunBatchCommand({ExamplePath("cylinder_100m.txt"), "--h2", "400",
                                         "--grid-name", scratch.PathOf("c.grd"), "--save", "46"});
  ASSERT_EQ(r.status, kExitSuccess) << r.err;
  const std::vector<TableRow> rows = ParseTable(r.out);
  ASSERT_EQ(rows.size(), 100u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].nStar, static_cast<int32_t>(i + 1));
    const double depth = Number(rows[i].depth);
    // Depths are levels 10 m apart, whole numbers that a double holds exactly, so fmod can be
    // compared with 0. A blank depth reads as NaN and fails here.
    EXPECT_TRUE(depth >= 0 && depth <= 400 && std::fmod(depth, 10) == 0) << rows[i].depth;
  }

  // Each saved grid is the section of its own N*: its largest value is that row's Gn max.
  for (const int32_t n : {75, 46}) {
    SurferGrid grid;
    std::string error;
    // 75 is saved without being asked for, as floor(0.75 * 101 / 1) * 1 = 75; 46 comes from
    // --save. The file name carries N* padded to four digits.
    const std::string name = scratch.PathOf(n == 75 ? "c_0075.grd" : "c_0046.grd");
    ASSERT_TRUE(ReadSurferGrid(name, grid, error)) << error;
    EXPECT_EQ(grid.header.nx, 101);
    // Levels from 0 to 400 m in steps of 10 m make 41 rows. Depth is stored as a negative height,
    // so the deepest level is the lower limit of y.
    EXPECT_EQ(grid.header.ny, 41);
    EXPECT_EQ(grid.header.xlo, 0);
    EXPECT_EQ(grid.header.xhi, 1000);
    EXPECT_EQ(grid.header.ylo, -400);
    EXPECT_EQ(grid.header.yhi, 0);
    // The grid's maximum is written with the table's own number format and compared as text. The
    // index n - 1 is right only because this sweep starts at 1 with a step of 1, so N* = 75 is in
    // rows[74].
    EXPECT_EQ(CsvNumber(grid.header.zhi), rows[n - 1].gnMax);
    EXPECT_NE(r.err.find("Grid " + name + " saved OK\n"), std::string::npos) << r.err;
  }
  EXPECT_NE(r.err.find("100 N* on 101 points and 41 depth levels in "), std::string::npos);
  EXPECT_NE(r.err.find("summary: first interior maximum of Gn max against N* at N* = "),
            std::string::npos)
      << r.err;
  // The one source, after the summary, in its fixed form, at the cylinder (x 500 m,
  // 100 m deep) within 15 % of its depth.
  const std::size_t lineStart = r.err.find("\nsource 1: ");
  // The newline in the search text ties the match to the start of a line, and the + 1 below skips
  // it again.
  ASSERT_NE(lineStart, std::string::npos) << r.err;
  // This takes everything up to the end of the output, so the exact comparison further down also
  // requires that nothing follows the source line.
  const std::string line = r.err.substr(lineStart + 1);
  double depth = 0, rangeTop = 0, rangeBottom = 0, distance = 0, gn = 0;
  int nStar = 0;
  char kind[16] = {};
  // Seven conversions must succeed. The width 15 leaves room for the closing zero in the 16
  // characters of kind.
  ASSERT_EQ(std::sscanf(line.c_str(),
                        "source 1: depth %lf m (range %lf-%lf m), distance %lf m, N* %d, Gn %lf, "
                        "kind %15[a-z]",
                        &depth, &rangeTop, &rangeBottom, &distance, &nStar, &gn, kind),
            7)
      << line;
  // Written again from the numbers read, the line must come out the same to the letter.
  char expected[200];
  // The scan accepts more than the fixed form, for example another number of decimals or other
  // spacing. Printing the numbers again with fixed precision and comparing the lines closes that
  // gap.
  std::snprintf(expected, sizeof expected,
                "source 1: depth %.1f m (range %.0f-%.0f m), distance %.1f m, N* %d, Gn %.2f, "
                "kind %s\n",
                depth, rangeTop, rangeBottom, distance, nStar, gn, kind);
  EXPECT_STREQ(kind, "cylinder");
  EXPECT_EQ(line, expected);
  constexpr double kFifteenPercentOfItsDepth = 15;  // metres
  EXPECT_NEAR(depth, 100, kFifteenPercentOfItsDepth);
  // The reported range must enclose the true depth of 100 m, a separate demand from the estimate
  // lying close to it.
  EXPECT_LE(rangeTop, 100);
  EXPECT_GE(rangeBottom, 100);
  EXPECT_NEAR(distance, 500, kFifteenPercentOfItsDepth);
  EXPECT_EQ(r.err.find("source 2:"), std::string::npos) << r.err;
}

// With no parameter given the sweep runs on what "Load data" writes into the fields.
TEST(BatchRun, DefaultsAreTheWindowsAfterLoad) {
  // The profile lies in the scratch folder because the grid, having no name given, is written
  // beside it.
  ScratchDir scratch;
  const std::string profile = scratch.PathOf("line.dat");
  WriteProfile(profile, 250, [](int i) { return std::sin(i / 40.0) + 0.01 * i; });
  const BatchResult r = RunBatchCommand({profile, "--quiet"});
  ASSERT_EQ(r.status, kExitSuccess) << r.err;
  // N2 = 249 and the step floor((250 + 49) / 100) = 2: N* = 1, 3, ..., 249.
  const std::vector<TableRow> rows = ParseTable(r.out);
  // From 1 to 249 in steps of 2 there are (249 - 1) / 2 + 1 = 125 values.
  ASSERT_EQ(rows.size(), 125u);
  EXPECT_EQ(rows.front().nStar, 1);
  EXPECT_EQ(rows.back().nStar, 249);
  // The grid is named after the profile, for N* = floor(0.75 * 250 / 2) * 2 = 186, and
  // h2 = 0.2 * 2490 m with levels 10 m apart gives 0..-500 m, the deepest level below
  // -h2 = -498 m.
  SurferGrid grid;
  std::string error;
  // 0.75 * 250 / 2 = 93.75 is cut to 93, and 93 * 2 = 186. That is an even number while the sweep
  // takes odd ones, so the grid belongs to an N* that has no row in the table.
  ASSERT_TRUE(ReadSurferGrid(scratch.PathOf("line_0186.grd"), grid, error)) << error;
  EXPECT_EQ(grid.header.ny, 51);
  EXPECT_EQ(grid.header.ylo, -500);
  // Without --save and --all-grids exactly one grid may appear.
  EXPECT_EQ(FilesIn(scratch, ".grd"), std::set<std::string>{"line_0186.grd"});
}

// The message is given without its closing newline, which the test adds. It is compared with the
// whole error output, so a refused run may say nothing else.
struct RefusalCase {
  const char* name;
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
  std::vector<std::string> options;
  const char* message;  // the whole line on standard error
};

class BatchRefusals : public testing::TestWithParam<RefusalCase> {};

// The case's options are added after the common ones. The empty grid name depends on this order:
// --grid-name is then given twice and the last one counts.
TEST_P(BatchRefusals, ExitTwoWithTheWindowsTextAndNoOutput) {
  ScratchDir scratch;
  std::vector<std::string> arguments{ExamplePath("cylinder_100m.txt"), "--grid-name",
                                     scratch.PathOf("c.grd"), "--csv", scratch.PathOf("t.csv")};
  for (const std::string& o : GetParam().options) arguments.push_back(o);
  const BatchResult r = RunBatchCommand(arguments);
  EXPECT_EQ(r.status, kExitRefused);
  EXPECT_EQ(r.err, std::string(GetParam().message) + "\n");
  EXPECT_TRUE(r.out.empty());
  EXPECT_TRUE(FilesIn(scratch, ".grd").empty());
  EXPECT_FALSE(std::filesystem::exists(scratch.PathOf("t.csv")));
}

// Some of the values sit at or near a limit. A depth range of 10 m equals the point spacing and is
// already refused; a step of 20 does not fit into 10 - 1 = 9; 1e6 m at 10 m per level would need
// about 100000 levels, ten times the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchRefusals,
    testing::Values(
        RefusalCase{"EndDepthNotDeeper", {"--h1", "300", "--h2", "200"},
                    "End depth must be greater than start depth"},
        RefusalCase{"FirstNBelowOne", {"--n1", "0"}, "Start number must be >= than 1"},
        RefusalCase{"LastNNotAboveFirst", {"--n1", "50", "--n2", "40"},
                    "End number must be greater than start number"},
        RefusalCase{"StepBeyondTheRange", {"--n2", "10", "--step", "20"},
                    "Step number must be less than end number minus start number"},
        RefusalCase{"StepZero", {"--step", "0"}, "Step number must be >= than 1"},
        RefusalCase{"DepthRangeWithinOneSpacing", {"--h2", "10"},
                    "Depth difference must be greater average distance between profile points"},
        RefusalCase{"TooManyLevels", {"--h2", "1e6"},
                    "Overstep max. number of depth levels (10000)"},
        RefusalCase{"SaveOutsideTheSweep", {"--n2", "50", "--save", "51"},
                    "quilmar-tng-batch: --save 51: N* must lie within the swept range 1 to 50"},
        RefusalCase{"EmptyGridName", {"--grid-name", ""},
                    "Output grid file name is required field."}),
    [](const testing::TestParamInfo<RefusalCase>& tested) { return std::string(tested.param.name); });

// Each step uses its own bad path or input, so a failure in one does not prepare the ground for
// the next.
TEST(BatchRun, FileErrorsExitOne) {
  ScratchDir scratch;
  const std::string example = ExamplePath("cylinder_100m.txt");

  BatchResult r = RunBatchCommand({scratch.PathOf("missing.txt")});
  EXPECT_EQ(r.status, kExitFileError);
  EXPECT_NE(r.err.find("cannot open the profile " + scratch.PathOf("missing.txt")),
            std::string::npos)
      << r.err;

  // The file opens and can be read, but neither its heading nor the line beginning with a slash
  // holds a data point. This is a different failure from a file that cannot be opened.
  WriteWholeFile(scratch.PathOf("words.txt"), "X CBA\n/ nothing here\n");
  r = RunBatchCommand({scratch.PathOf("words.txt")});
  EXPECT_EQ(r.status, kExitFileError);
  EXPECT_NE(r.err.find("no data line in"), std::string::npos) << r.err;

  // 10001 points are one more than the limit the message names.
  WriteProfile(scratch.PathOf("big.txt"), 10001, [](int) { return 1.0; });
  r = RunBatchCommand({scratch.PathOf("big.txt")});
  EXPECT_EQ(r.status, kExitFileError);
  EXPECT_EQ(r.err, "Error - Number of input point is greater then 10000\n");

  // The message must name the file that would have been written, with N* = 75 in it, and not the
  // name typed on the command line.
  const std::string lostGrid = scratch.PathOf("no/such/folder/c.grd");
  r = RunBatchCommand({example, "--grid-name", lostGrid, "--quiet"});
  EXPECT_EQ(r.status, kExitFileError);
  EXPECT_NE(r.err.find("Error by opening %s file: " + scratch.PathOf("no/such/folder/c_0075.grd")),
            std::string::npos)
      << r.err;

  r = RunBatchCommand({example, "--grid-name", scratch.PathOf("c.grd"), "--csv",
                       scratch.PathOf("no/such/t.csv")});
  EXPECT_EQ(r.status, kExitFileError);
  EXPECT_NE(r.err.find("cannot write the table: "), std::string::npos) << r.err;
  EXPECT_TRUE(FilesIn(scratch, ".grd").empty());  // refused before any grid was saved
}

// What can be checked before the sweep is: a run that cannot keep its results fails at
// once (no progress bar: the sweep never started) with today's exit statuses, and saves
// nothing.
struct EarlyRefusalCase {
  // Names the test; the PrintTo below also shows it in place of the struct's bytes.
  const char* name;
  std::vector<std::string> options;  // after the profile; "@" stands for the scratch folder
  int status;
  std::string said;  // in the error output, "@" as above
};
void PrintTo(const EarlyRefusalCase& c, std::ostream* os) { *os << c.name; }

class EarlyRefusals : public testing::TestWithParam<EarlyRefusalCase> {};

// The run is told that its error output is a terminal, so a sweep that had started would have
// drawn its bar with a carriage return. Without that argument the check for '\r' would pass
// whether the sweep ran or not.
TEST_P(EarlyRefusals, BeforeTheSweepWithNothingSaved) {
  const EarlyRefusalCase& c = GetParam();
  ScratchDir scratch;
  // Puts the scratch folder in place of every @, in the options and in the expected message alike.
  // The search begins again at the front after each replacement, so the folder's own path must not
  // contain an @, or the loop would not end.
  const auto inScratch = [&scratch](std::string text) {
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@')) {
      text.replace(at, 1, scratch.root().string());
    }
    return text;
  };
  std::vector<std::string> arguments{ExamplePath("cylinder_100m.txt")};
  for (const std::string& option : c.options) arguments.push_back(inScratch(option));
  const BatchResult r = RunBatchCommand(arguments, true);
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_NE(r.err.find(inScratch(c.said)), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\r'), std::string::npos) << "the sweep ran: " << r.err;
  EXPECT_TRUE(r.out.empty()) << "a table was written";
  EXPECT_TRUE(FilesIn(scratch, ".grd").empty());
}

// In SaveBeforeTheFirstN the first value, 46, is valid and the second, 5, is not, so each --save
// has to be checked and not just the first. /dev/null is a device and no folder, so nothing can be
// created below it, whatever rights the test runs with.
INSTANTIATE_TEST_SUITE_P(
    Cases, EarlyRefusals,
    testing::Values(
        EarlyRefusalCase{"SaveBeyondTheLastN", {"--grid-name", "@/c.grd", "--save", "101"},
                         kExitRefused, "--save 101: N* must lie within the swept range 1 to 100"},
        EarlyRefusalCase{"SaveBeforeTheFirstN",
                         {"--grid-name", "@/c.grd", "--n1", "10", "--save", "46", "--save", "5"},
                         kExitRefused, "--save 5: N* must lie within the swept range 10 to 100"},
        EarlyRefusalCase{"GridFolderMissing", {"--grid-name", "@/no/such/c.grd"}, kExitFileError,
                         "Error by opening %s file: @/no/such/c_0075.grd"},
        EarlyRefusalCase{"SavedGridFolderMissing",
                         {"--grid-name", "@/no/such/c.grd", "--save", "46"}, kExitFileError,
                         "@/no/such/c_0075.grd: No such file or directory"},
        EarlyRefusalCase{"TableFolderMissing",
                         {"--grid-name", "@/c.grd", "--csv", "@/no/such/t.csv"}, kExitFileError,
                         "cannot write the table: @/no/such/t.csv: No such file or directory"},
        EarlyRefusalCase{"PictureFolderUnderAFile",
                         {"--grid-name", "@/c.grd", "--png", "/dev/null/pics"}, kExitFileError,
                         "cannot create the folder /dev/null/pics: Not a directory"}),
    [](const testing::TestParamInfo<EarlyRefusalCase>& tested) {
      return std::string(tested.param.name);
    });

// Regression: the table was written before the grids, so a grid save that failed left a
// new table beside the old grids. Now it comes last, and stays as it was.
TEST(BatchRun, TableIsWrittenAfterTheGridsAndKeptWhenOneFails) {
  // The table is given a text of its own beforehand, so that an emptied, partly written or
  // replaced file can be told from an untouched one.
  ScratchDir scratch;
  const std::string table = scratch.PathOf("t.csv");
  WriteWholeFile(table, "the table of the grids saved before\n");
  // A folder where a later grid of --all-grids goes: the first grid's folder passes the
  // check before the sweep, this one fails when its turn comes.
  std::filesystem::create_directory(scratch.PathOf("c_0050.grd"));
  // The default step of 1 puts N* = 50 among the swept sections, so --all-grids must come to the
  // name that the folder occupies.
  const BatchResult r = RunBatchCommand({ExamplePath("cylinder_100m.txt"), "--grid-name",
                                         scratch.PathOf("c.grd"), "--all-grids", "--csv", table});
  EXPECT_EQ(r.status, kExitFileError) << r.err;
  EXPECT_NE(r.err.find("Error by opening %s file: " + scratch.PathOf("c_0050.grd")),
            std::string::npos)
      << r.err;
  EXPECT_EQ(BytesOf(table), "the table of the grids saved before\n");
}

// Regression: a table name of 245 to 255 bytes failed ("File name too long"), as the
// temporary name beside it passed the limit.
TEST(BatchRun, TableUnderANameOfTheLongestLegalLength) {
  // 251 letters and the 4 characters of .csv make 255 bytes, the usual limit for one file name on
  // Linux. Any suffix added to it for a temporary file would go past the limit.
  ScratchDir scratch;
  const std::string table = scratch.PathOf(std::string(251, 't') + ".csv");
  const BatchResult r = RunBatchCommand({ExamplePath("cylinder_100m.txt"), "--grid-name",
                                         scratch.PathOf("c.grd"), "--csv", table});
  EXPECT_EQ(r.status, kExitSuccess) << r.err;
  EXPECT_NE(BytesOf(table).find("n_star"), std::string::npos);
}

// Both runs use the same profile and grid name, so the destination of the table is the only
// difference between them.
TEST(BatchRun, CsvFileHoldsWhatStandardOutputWouldAndReplacesAnOldOne) {
  ScratchDir scratch;
  const std::string example = ExamplePath("sphere_100m.txt");
  const std::string grid = scratch.PathOf("s.grd");
  const BatchResult toStdout = RunBatchCommand({example, "--grid-name", grid});
  ASSERT_EQ(toStdout.status, kExitSuccess);

  const std::string table = scratch.PathOf("t.csv");
  WriteWholeFile(table, "an older and much longer table that must go entirely\n");
  const BatchResult toFile = RunBatchCommand({example, "--grid-name", grid, "--csv", table});
  ASSERT_EQ(toFile.status, kExitSuccess) << toFile.err;
  EXPECT_TRUE(toFile.out.empty());
  // Equality with the complete text from standard output shows that nothing of the old table is
  // left, in front or at the end.
  EXPECT_EQ(BytesOf(table), toStdout.out);
  // No temporary file of this name may stay beside the finished table.
  EXPECT_FALSE(std::filesystem::exists(table + ".part"));
}

// Regression: the table went to a fixed ".part" name renamed over the target, so a link
// named by --csv became a plain file and the file it named kept the old table.
TEST(BatchRun, CsvThroughALinkReplacesTheLinkedFileAndKeepsTheLink) {
  ScratchDir scratch;
  const std::string table = scratch.PathOf("t.csv");
  const std::string link = scratch.PathOf("latest.csv");
  WriteWholeFile(table, "old table\n");
  std::filesystem::create_symlink(table, link);

  const BatchResult r = RunBatchCommand(
      {ExamplePath("sphere_100m.txt"), "--grid-name", scratch.PathOf("s.grd"), "--csv", link});
  ASSERT_EQ(r.status, kExitSuccess) << r.err;
  // is_symlink looks at the link itself and does not follow it, so a plain file put in its place
  // fails here.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  // The file is read under its own name and not through the link, which shows that the new table
  // reached the linked file. rfind with position 0 tests only the beginning of the text.
  EXPECT_EQ(BytesOf(table).rfind("n_star,gn_max,gn_max_depth_m,gn_max_x_m\n", 0), 0u);
}

// N* = 1, 11, ..., 91 are swept, NCurrent = floor(0.75 * 101 / 10) * 10 = 70 is not.
TEST(BatchRun, AllGridsSavesEverySweptSectionAndNCurrentOnce) {
  // --save asks twice for 11, which --all-grids covers already; the repeated requests must neither
  // fail nor add a file under another name.
  ScratchDir scratch;
  const BatchResult r =
      RunBatchCommand({ExamplePath("cylinder_150m.txt"), "--step", "10", "--grid-name",
                       scratch.PathOf("g.grd"), "--all-grids", "--save", "11", "--save", "11"});
  ASSERT_EQ(r.status, kExitSuccess) << r.err;
  std::set<std::string> expected{"g_0070.grd"};
  // Builds the four-digit number by hand: 1 becomes g_0001.grd and 11 becomes g_0011.grd. With the
  // 70 above, eleven names are expected.
  for (int n = 1; n <= 91; n += 10) expected.insert("g_00" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".grd");
  // Comparing the sets finds a missing grid as well as one too many.
  EXPECT_EQ(FilesIn(scratch, ".grd"), expected);
}

// The grid names differ so that the second run does not overwrite the first one's file before the
// two are compared. Both the table and the grid must match byte for byte, so not even the last
// digit may depend on how the work is divided.
TEST(BatchRun, ThreadCountDoesNotChangeTheTable) {
  ScratchDir scratch;
  const std::string example = ExamplePath("two_cylinders_100m.txt");
  const BatchResult one =
      RunBatchCommand({example, "--h2", "400", "--grid-name", scratch.PathOf("a.grd"), "--threads", "1"});
  const BatchResult many =
      RunBatchCommand({example, "--h2", "400", "--grid-name", scratch.PathOf("b.grd"), "--threads", "4"});
  ASSERT_EQ(one.status, kExitSuccess);
  ASSERT_EQ(many.status, kExitSuccess);
  EXPECT_EQ(one.out, many.out);
  EXPECT_EQ(BytesOf(scratch.PathOf("a_0075.grd")), BytesOf(scratch.PathOf("b_0075.grd")));
}

// The facts kept of one picture. They are copied out while the writer runs, as it is only lent the
// canvas by reference.
struct RecordedPicture {
  std::string name;
  int width;
  int height;
  int scale;
  Colour corner;
  bool inkInside;  // some pixel inside the border is not white
};

TEST(BatchRun, PicturesOfTheChartsAndOfEverySavedSection) {
  ScratchDir scratch;
  std::vector<RecordedPicture> pictures;
  // Stands in for the real writer: it notes what it is handed, writes no file and reports success.
  // The test therefore sees the canvas itself, before any scaling or encoding.
  const PictureWriter record = [&](const Canvas& canvas, const std::string& path, int scale,
                                   std::string&) {
    bool ink = false;
    // The outermost pixels are left out because the black frame lies there and would count as ink
    // even on an empty panel.
    for (int y = 1; y < canvas.Height() - 1; ++y) {
      for (int x = 1; x < canvas.Width() - 1; ++x) ink = ink || canvas.Pixel(x, y) != kWhite;
    }
    EXPECT_EQ(std::filesystem::path(path).parent_path(), scratch.root() / "pics");
    pictures.push_back({std::filesystem::path(path).filename().string(), canvas.Width(),
                        canvas.Height(), scale, canvas.Pixel(0, 0), ink});
    return true;
  };
  const BatchResult r = RunBatchCommand(
      {ExamplePath("cylinder_100m.txt"), "--h2", "400", "--grid-name", scratch.PathOf("c.grd"),
       "--save", "46", "--png", scratch.PathOf("pics"), "--png-scale", "3"},
      false, record);
  ASSERT_EQ(r.status, kExitSuccess) << r.err;
  // The ASSERT guards the loop below, which would read past the five names if more pictures had
  // come.
  ASSERT_EQ(pictures.size(), 5u);
  const char* names[] = {"profile.png", "gn_max.png", "depth.png", "section_0075.png",
                         "section_0046.png"};
  // The order is part of the check: the three charts, then the section that is saved by default,
  // then the one asked for with --save.
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_EQ(pictures[i].name, names[i]);
    // The canvas keeps its size of 300 by 200 and the scale travels beside it, so enlarging is the
    // writer's task. With a scale of 2 the finished file would measure 600 by 400.
    EXPECT_EQ(pictures[i].width, 300);
    EXPECT_EQ(pictures[i].height, 200);
    EXPECT_EQ(pictures[i].scale, 3);
    EXPECT_EQ(pictures[i].corner, kBlack) << names[i] << ": the blanked panel's frame";
    EXPECT_TRUE(pictures[i].inkInside) << names[i];
  }
  // The recording writer creates nothing on disk, so the folder must have been made by the run
  // itself.
  EXPECT_TRUE(std::filesystem::is_directory(scratch.PathOf("pics")));
}

// The writer's own reason, disk full, must reach the user behind the path of the picture that
// failed, here the first one drawn.
TEST(BatchRun, AFailedPictureExitsOne) {
  ScratchDir scratch;
  const PictureWriter fail = [](const Canvas&, const std::string&, int, std::string& error) {
    error = "disk full";
    return false;
  };
  const BatchResult r =
      RunBatchCommand({ExamplePath("cylinder_100m.txt"), "--grid-name", scratch.PathOf("c.grd"),
                       "--png", scratch.PathOf("pics")},
                      false, fail);
  EXPECT_EQ(r.status, kExitFileError);
  EXPECT_NE(r.err.find("cannot write the picture " + scratch.PathOf("pics/profile.png") +
                       ": disk full"),
            std::string::npos)
      << r.err;
}

// The same command is run as on a terminal, on a terminal with --quiet, and off a terminal; only
// the first may print a carriage return, and --quiet outranks the terminal.
TEST(BatchRun, ProgressBarOnlyOnATerminalAndNotWhenQuiet) {
  ScratchDir scratch;
  const std::vector<std::string> base{ExamplePath("cylinder_100m.txt"), "--grid-name",
                                      scratch.PathOf("c.grd")};
  const BatchResult terminal = RunBatchCommand(base, true);
  ASSERT_EQ(terminal.status, kExitSuccess);
  // The finished bar, 20 marks wide, with the count at 100 of 100; it begins with a carriage
  // return so that each state is drawn over the one before.
  const std::size_t bar = terminal.err.find("\r[####################]  100/100 N*");
  EXPECT_NE(bar, std::string::npos) << terminal.err;
  EXPECT_LT(bar, terminal.err.find("summary:"));

  std::vector<std::string> quiet = base;
  quiet.push_back("--quiet");
  EXPECT_EQ(RunBatchCommand(quiet, true).err.find('\r'), std::string::npos);
  EXPECT_EQ(RunBatchCommand(base, false).err.find('\r'), std::string::npos);
}

// A straight line has no anomaly once its trend is gone: every section is blank.
TEST(BatchRun, LinearProfileGivesBlankSectionsAndNoMaximum) {
  // CBA rises by 0.5 for every 10 m, so removing the linear trend leaves nothing to analyse.
  ScratchDir scratch;
  WriteProfile(scratch.PathOf("ramp.txt"), 101, [](int i) { return 0.5 * (i - 1); });
  const BatchResult r = RunBatchCommand({scratch.PathOf("ramp.txt")});
  ASSERT_EQ(r.status, kExitSuccess) << r.err;
  // A blank section must give empty fields; a 0 would read as a measured maximum at a real place.
  for (const TableRow& row : ParseTable(r.out)) {
    EXPECT_EQ(row.gnMax, "") << row.nStar;
    EXPECT_EQ(row.depth, "") << row.nStar;
    EXPECT_EQ(row.x, "") << row.nStar;
  }
  EXPECT_NE(r.err.find("summary: Gn max has no interior local maximum against N* (N* = 1 to 100)"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("\nsources: none found"), std::string::npos) << r.err;
  SurferGrid grid;
  std::string error;
  ASSERT_TRUE(ReadSurferGrid(scratch.PathOf("ramp_0075.grd"), grid, error)) << error;
  // The limits are the wrong way round, lowest above highest, which marks a grid in which no node
  // has a value.
  EXPECT_EQ(grid.header.zlo, 1e38);
  EXPECT_EQ(grid.header.zhi, -1e38);
}

// Other columns and a comma as decimal mark read as the plain two-column file does.
TEST(BatchRun, ColumnLettersAndCommaDecimalsReadTheSamePoints) {
  // A smooth peak of 1 at i = 40 that falls off to both sides: at i = 50 it is 1 / (1 + 100 / 50)
  // = 1/3. Unlike a straight line it leaves something to find once the trend is removed.
  ScratchDir scratch;
  const auto bump = [](int i) { return 1.0 / (1.0 + (i - 40) * (i - 40) / 50.0); };
  WriteProfile(scratch.PathOf("plain.txt"), 60, bump);
  // Lines such as 10, tab, 7, space, value: x stays in column A, the constant 7 fills column B and
  // the CBA values move to column C. Tabs and spaces are mixed within a line.
  WriteProfile(scratch.PathOf("wide.txt"), 60, bump, "7 ", "\t");
  // The x values are whole numbers without a point, so the exchange changes the CBA column alone.
  // The heading line added afterwards must be skipped when the file is read.
  std::string comma = BytesOf(scratch.PathOf("plain.txt"));
  for (char& c : comma) {
    if (c == '.') c = ',';
  }
  WriteWholeFile(scratch.PathOf("comma.txt"), "X CBA\n" + comma);

  // No grid name is given, so each run names its grid after its own profile and the three do not
  // overwrite each other's files.
  const BatchResult plain = RunBatchCommand({scratch.PathOf("plain.txt")});
  const BatchResult wide =
      RunBatchCommand({scratch.PathOf("wide.txt"), "--cba-column", "C"});
  const BatchResult commas = RunBatchCommand({scratch.PathOf("comma.txt")});
  ASSERT_EQ(plain.status, kExitSuccess) << plain.err;
  EXPECT_EQ(wide.out, plain.out) << wide.err;
  EXPECT_EQ(commas.out, plain.out) << commas.err;
}

}  // namespace
}  // namespace quilmar
