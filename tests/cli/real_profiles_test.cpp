// The batch tool on profiles as surveys deliver them: spreadsheet layouts, falling or
// shuffled distances, uneven spacing and its resampling, and grid rows at the depths the
// table reports.
#include "cli/batch_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "batch_test_support.h"
#include "gridfile/surfer_grid.h"

namespace quilmar {
namespace {

using testing_support::BatchResult;
using testing_support::BytesOf;
using testing_support::ExamplePath;
using testing_support::RunBatchCommand;
using testing_support::ScratchDir;
using testing_support::WriteWholeFile;

using Points = std::vector<std::pair<double, double>>;

// The folder comes from the build's QUILMAR_SOURCE_DIR, so the tests find the data from whatever
// directory they are started in. Nothing here checks that the file exists.
std::string RealProfilePath(const std::string& name) {
  return std::string(QUILMAR_SOURCE_DIR) + "/tests/data/real/" + name;
}

// Gives bare file names, to be passed through RealProfilePath before opening. A clvf_ text file
// added to the folder joins the loops over this list and also breaks the count of four that
// SpacingWarning expects.
std::vector<std::string> RealProfileNames() {
  std::vector<std::string> names;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(QUILMAR_SOURCE_DIR) + "/tests/data/real")) {
    const std::string name = entry.path().filename().string();
    // The profiles, not the station table they were cut from.
    if (name.rfind("clvf_", 0) == 0 && name.ends_with(".txt")) names.push_back(name);
  }
  // A directory iterator promises no order; sorting makes the runs and their failure messages come
  // in the same order on every machine.
  std::sort(names.begin(), names.end());
  return names;
}

// The number rows of a plain "x cba" file, read by a rule of the test's own.
Points ReadPlainProfile(const std::string& path) {
  // A line counts only when it starts with two numbers parted by white space. The header "X CBA"
  // yields none and is skipped, and so is "0,1", where the scan stops at the comma after one
  // number. Further columns are ignored.
  Points points;
  std::istringstream lines(BytesOf(path));
  for (std::string line; std::getline(lines, line);) {
    double x = 0;
    double cba = 0;
    if (std::sscanf(line.c_str(), "%lf %lf", &x, &cba) == 2) points.emplace_back(x, cba);
  }
  return points;
}

// Seventeen significant digits bring a double back exactly, so the tool reads the very values the
// test holds, and a difference in results can't come from writing the file. Two such numbers take
// at most 24 characters each, well inside the buffer.
std::string PlainText(const Points& points) {
  std::string text = "X CBA\n";
  char line[96];
  for (const auto& [x, cba] : points) {
    std::snprintf(line, sizeof line, "%.17g %.17g\n", x, cba);
    text += line;
  }
  return text;
}

// Three parallel columns: index i is the same table row in each, so ParseTable must push to all
// three or to none.
struct Table {
  std::vector<int> nStar;
  std::vector<double> gnMax;
  std::vector<double> depth;
};

// Reads the first three comma-separated fields of each row after the header and ignores the rest.
// A row that doesn't give all three numbers is dropped without an error, so callers check the
// number of rows themselves. Empty text gives an empty table.
Table ParseTable(const std::string& csv) {
  Table table;
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);  // header
  while (std::getline(lines, line)) {
    int n = 0;
    double g = 0;
    double d = 0;
    if (std::sscanf(line.c_str(), "%d,%lf,%lf", &n, &g, &d) != 3) continue;
    table.nStar.push_back(n);
    table.gnMax.push_back(g);
    table.depth.push_back(d);
  }
  return table;
}

// ---------------------------------------------------------------------------------------
// The same points in other layouts give the same table and grid, byte for byte.

std::string FromExample(const std::string& separator, bool decimalComma, bool stationNames) {
  // Rewrites one example in the layout asked for. Row text is built in a fixed order: numbers with
  // points, then decimal commas, then the station name in front, so the comma swap only ever
  // touches the numbers.
  const Points points = ReadPlainProfile(ExamplePath("cylinder_100m.txt"));
  std::string text = stationNames ? "station" + separator + "x" + separator + "cba\n"
                                  : "x" + separator + "cba\n";
  int station = 0;
  for (const auto& [x, cba] : points) {
    char line[128];
    // Six decimals must carry the example's values unchanged: the plain form is written with
    // seventeen digits, and the two results are later compared byte for byte.
    std::snprintf(line, sizeof line, "%.6f%s%.6f\n", x, separator.c_str(), cba);
    std::string row = line;
    // With ";" as separator, "10.000000;1.500000" becomes "10,000000;1,500000".
    if (decimalComma) std::replace(row.begin(), row.end(), '.', ',');
    // The separator itself may be a comma: put it back between the two numbers.
    if (decimalComma && separator == ",") row = line;
    // The name holds a comma inside its quotes. In a comma-separated file the reader must keep "ST
    // 1, north" as one field, or x and cba would no longer be columns B and C.
    if (stationNames) row = "\"ST " + std::to_string(++station) + ", north\"" + separator + row;
    text += row;
  }
  return text;
}

TEST(ProfileLayouts, CsvSemicolonAndTabGiveTheTableOfTheWhitespaceForm) {
  ScratchDir scratch;
  const std::vector<std::string> sweep = {"--n2", "40", "--quiet"};
  // Writes one layout, runs the shared sweep on it and returns the table with the saved grid. The
  // file name is part of the grid name, so runs don't overwrite each other: "plain.csv.grd" is
  // saved as "plain.csv_0075.grd", with only the last extension set aside.
  auto run = [&](const std::string& name, const std::string& content,
                 std::vector<std::string> options) {
    const std::string path = scratch.PathOf(name);
    WriteWholeFile(path, content);
    options.insert(options.begin(), path);
    options.insert(options.end(), sweep.begin(), sweep.end());
    options.push_back("--grid-name");
    options.push_back(scratch.PathOf(name + ".grd"));
    const BatchResult r = RunBatchCommand(options);
    EXPECT_EQ(r.status, kExitSuccess) << name << ": " << r.err;
    return std::pair{r.out, BytesOf(scratch.PathOf(name + "_0075.grd"))};
  };
  const auto plain = run("plain.txt", PlainText(ReadPlainProfile(ExamplePath("cylinder_100m.txt"))), {});
  // Two empty results would compare equal below, so the reference must hold something before any
  // layout is measured against it.
  ASSERT_FALSE(plain.first.empty());
  ASSERT_FALSE(plain.second.empty());
  struct Layout {
    const char* name;
    std::string content;
    std::vector<std::string> options;
  };
  for (const Layout& layout :
       {Layout{"plain.csv", FromExample(",", false, false), {"--delimiter", ","}},
        Layout{"named.csv", FromExample(",", false, true),
               {"--delimiter", ",", "--x-column", "B", "--cba-column", "C"}},
        Layout{"comma.csv", FromExample(";", true, false), {"--delimiter", ";"}},
        Layout{"named.tsv", FromExample("\t", false, true),
               {"--delimiter", "tab", "--x-column", "B", "--cba-column", "C"}}}) {
    const auto other = run(layout.name, layout.content, layout.options);
    EXPECT_EQ(other.first, plain.first) << layout.name;
    EXPECT_EQ(other.second, plain.second) << layout.name;
  }
}

// ---------------------------------------------------------------------------------------
// Order: a falling profile is the rising one; a shuffled one is refused by its line.

TEST(ProfileOrder, FallingGivesTheTableAndGridOfTheRisingProfile) {
  // Runs the same points twice, the second time reversed, and compares the table and every saved
  // grid of the two runs.
  ScratchDir scratch;
  Points points = ReadPlainProfile(ExamplePath("two_cylinders_100m.txt"));
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> outputs;
  for (const char* name : {"rising", "falling"}) {
    const std::string path = scratch.PathOf(std::string(name) + ".txt");
    WriteWholeFile(path, PlainText(points));
    const BatchResult r = RunBatchCommand(
        {path, "--grid-name", scratch.PathOf(std::string(name) + ".grd"), "--all-grids"});
    ASSERT_EQ(r.status, kExitSuccess) << r.err;
    std::map<std::string, std::string> grids;  // by N*
    for (const auto& entry : std::filesystem::directory_iterator(scratch.root())) {
      const std::string file = entry.path().filename().string();
      // Both runs write into one folder, so the prefix picks out this run's grids. It is then cut
      // from the key: "rising_0021.grd" and "falling_0021.grd" both become "_0021.grd", and the
      // two maps can be compared directly.
      if (file.rfind(name, 0) == 0 && entry.path().extension() == ".grd") {
        grids[file.substr(std::string(name).size())] = BytesOf(entry.path().string());
      }
    }
    outputs.emplace_back(r.out, grids);
    if (std::string(name) == "falling") {
      EXPECT_NE(r.err.find("the distances fell: the profile was turned round"), std::string::npos)
          << r.err;
    }
    // Turning the points at the end of the pass leaves the first run rising and makes the second
    // falling. The order of the names in the loop depends on this.
    std::reverse(points.begin(), points.end());
  }
  EXPECT_EQ(outputs[1].first, outputs[0].first);
  EXPECT_FALSE(outputs[0].second.empty());
  // Compared inside EXPECT_TRUE so that a failure prints this message and not the contents of the
  // grids.
  EXPECT_TRUE(outputs[1].second == outputs[0].second) << "the saved grids differ";
}

TEST(ProfileOrder, ShuffledIsRefusedNamingItsLine) {
  ScratchDir scratch;
  const std::string path = scratch.PathOf("shuffled.txt");
  WriteWholeFile(path, "X CBA\n0 1\n10 2\n30 3\n20 4\n40 5\n");
  const BatchResult r = RunBatchCommand({path, "--quiet"});
  EXPECT_EQ(r.status, kExitFileError);
  EXPECT_EQ(r.err, "Error - distances out of order at line 5: 20 after 30\n");
  // The refusal must come before any of the table is printed, as a script reading the output would
  // take a partial table for a result.
  EXPECT_TRUE(r.out.empty());
}

// ---------------------------------------------------------------------------------------
// Spacing: every measured profile is uneven and is warned about; no example is.

constexpr char kSpacingWarning[] = "warning: the points are unevenly spaced";

TEST(SpacingWarning, OnEveryMeasuredProfileAndOnNoExample) {
  for (const std::string& name : RealProfileNames()) {
    // The warning concerns the profile and not the sweep, so a sweep ending at N* = 3 is enough
    // and keeps the loop short.
    const BatchResult r =
        RunBatchCommand({RealProfilePath(name), "--n2", "3", "--step", "1", "--grid-name",
                         (std::filesystem::temp_directory_path() / "quilmar_spacing.grd").string()});
    EXPECT_EQ(r.status, kExitSuccess) << name << ": " << r.err;
    EXPECT_NE(r.err.find(kSpacingWarning), std::string::npos) << name << ": " << r.err;
    EXPECT_NE(r.err.find("--resample auto"), std::string::npos) << name;
  }
  // Without this count, a missing or renamed data file would let the loop above pass while testing
  // fewer profiles or none.
  EXPECT_EQ(RealProfileNames().size(), 4u);
  int examples = 0;
  for (const auto& entry : std::filesystem::directory_iterator(ExamplePath(""))) {
    if (entry.path().extension() != ".txt") continue;
    ++examples;
    ScratchDir scratch;
    const BatchResult r = RunBatchCommand({entry.path().string(), "--n2", "3",
                                           "--step", "1", "--grid-name", scratch.PathOf("e.grd")});
    EXPECT_EQ(r.status, kExitSuccess) << entry.path() << ": " << r.err;
    EXPECT_EQ(r.err.find(kSpacingWarning), std::string::npos) << entry.path() << ": " << r.err;
  }
  EXPECT_GT(examples, 0);
}

// ---------------------------------------------------------------------------------------
// --resample agrees with a resampling done here by other means, then the same sweep.

// Sorted, equal distances averaged, then linear interpolation on x0 + k * step.
Points IndependentResampling(Points stations, double step) {
  // Only the distance is compared, and the sort is stable, so stations at equal distances stay in
  // file order for the averaging. The list must not be empty, and the step must be above zero.
  std::stable_sort(stations.begin(), stations.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  Points merged;
  // Each pass takes one run of equal distances, and i jumps to its end. Stations (0, 1), (10, 2),
  // (10, 4) merge to (0, 1), (10, 3). The distances left are all different, which the division in
  // the interpolation needs.
  for (std::size_t i = 0; i < stations.size();) {
    std::size_t j = i;
    double sum = 0;
    while (j < stations.size() && stations[j].first == stations[i].first) sum += stations[j++].second;
    merged.emplace_back(stations[i].first, sum / static_cast<double>(j - i));
    i = j;
  }
  const double x0 = merged.front().first;
  const double length = merged.back().first - x0;
  // The small addition keeps the last point when rounding puts a whole quotient just under its
  // value: 99.9999999999 still gives 100 intervals and so 101 points. A real remainder is dropped:
  // a length of 10 at step 4 gives 2 intervals, with points at 0, 4 and 8.
  const auto intervals = static_cast<std::size_t>(std::floor(length / step + 1e-9));
  Points even;
  for (std::size_t k = 0; k <= intervals; ++k) {
    const double x = x0 + static_cast<double>(k) * step;
    // Finds the first station strictly beyond x. A point that falls on a station therefore has
    // that station below it, with t = 0, and takes its value unchanged.
    auto above = std::upper_bound(merged.begin(), merged.end(), x,
                                  [](double value, const auto& p) { return value < p.first; });
    // x is at the last station, or past it by the rounding allowed for above: the last value is
    // taken, as there is no station beyond to interpolate towards.
    if (above == merged.end()) {
      even.emplace_back(x, merged.back().second);
      continue;
    }
    // Stepping back is valid because x is never less than the first station's distance, so the
    // station found is never the first one.
    const auto below = std::prev(above);
    const double t = (x - below->first) / (above->first - below->first);
    even.emplace_back(x, below->second + t * (above->second - below->second));
  }
  return even;
}

// Repeated distances give no gap and don't pull the median down: 0, 10, 10, 30, 60 has the gaps
// 10, 20, 30 and the median 20. An even count averages the middle two. At least two different
// distances are needed, or there is no gap to take.
double MedianPositiveGap(Points stations) {
  std::sort(stations.begin(), stations.end());
  std::vector<double> gaps;
  for (std::size_t i = 1; i < stations.size(); ++i) {
    if (stations[i].first > stations[i - 1].first) {
      gaps.push_back(stations[i].first - stations[i - 1].first);
    }
  }
  std::sort(gaps.begin(), gaps.end());
  const std::size_t n = gaps.size();
  return n % 2 == 1 ? gaps[n / 2] : 0.5 * (gaps[n / 2 - 1] + gaps[n / 2]);
}

// Each profile goes through the tool twice: as read with --resample, and as a file already
// resampled by the test and run without it. Both sweeps have the same limits, so the tables must
// agree row by row.
TEST(Resample, ReproducesAnIndependentResamplingOfEveryMeasuredProfile) {
  ScratchDir scratch;
  for (const std::string& name : RealProfileNames()) {
    SCOPED_TRACE(name);
    if (name.find("messy") != std::string::npos) continue;  // the same points as band6km
    const Points stations = ReadPlainProfile(RealProfilePath(name));
    // The whole default sweep at the median spacing (but for the largest file, whose
    // resampling has some 6000 points); a short one at a step of choice.
    for (const std::string& step : {std::string("auto"), std::string("250")}) {
      // False also for "auto" on a file of 1000 stations or more: that one is still resampled at
      // its median gap, but gets the short sweep.
      const bool automatic = step == "auto" && stations.size() < 1000;
      const double metres = step == "auto" ? MedianPositiveGap(stations) : 250.0;
      const Points even = IndependentResampling(stations, metres);
      const std::string evenPath = scratch.PathOf("even_" + name);
      WriteWholeFile(evenPath, PlainText(even));
      // From 3 to 60 by 19 gives N* = 3, 22, 41 and 60, the four rows expected below.
      const std::vector<std::string> sweep =
          automatic ? std::vector<std::string>{}
                    : std::vector<std::string>{"--n1", "3", "--n2", "60", "--step", "19"};
      std::vector<std::string> resampled = {RealProfilePath(name), "--resample", step,
                                            "--grid-name", scratch.PathOf("r.grd")};
      std::vector<std::string> independent = {evenPath, "--grid-name", scratch.PathOf("i.grd")};
      resampled.insert(resampled.end(), sweep.begin(), sweep.end());
      independent.insert(independent.end(), sweep.begin(), sweep.end());
      const BatchResult a = RunBatchCommand(resampled);
      const BatchResult b = RunBatchCommand(independent);
      ASSERT_EQ(a.status, kExitSuccess) << a.err;
      ASSERT_EQ(b.status, kExitSuccess) << b.err;

      const Table ta = ParseTable(a.out);
      const Table tb = ParseTable(b.out);
      // Stops the test on a difference, so the loop below can index both tables with one counter.
      ASSERT_EQ(ta.nStar, tb.nStar);
      if (automatic) {
        ASSERT_GT(ta.nStar.size(), 50u);
      } else {
        ASSERT_EQ(ta.nStar.size(), 4u);
      }
      for (std::size_t i = 0; i < ta.nStar.size(); ++i) {
        EXPECT_NEAR(ta.gnMax[i], tb.gnMax[i], 1e-9 * std::fabs(tb.gnMax[i])) << "N* " << ta.nStar[i];
        // The added 1 keeps a workable tolerance for depths near zero, where a purely relative one
        // would shrink to nothing.
        EXPECT_NEAR(ta.depth[i], tb.depth[i], 1e-9 * (1 + std::fabs(tb.depth[i])))
            << "N* " << ta.nStar[i];
      }
      char line[160];
      // Built from the test's own step and point counts, so the message is checked against the
      // independent resampling and not against itself.
      std::snprintf(line, sizeof line, "summary: profile resampled at %.6g m: %zu points before, %zu after\n",
                    metres, stations.size(), even.size());
      EXPECT_NE(a.err.find(line), std::string::npos) << a.err;
      EXPECT_EQ(a.err.find(kSpacingWarning), std::string::npos) << "an even profile: " << a.err;
    }
  }
}

// An evenly spaced profile resampled at its own spacing is itself: the axis keeps every
// point, the last one included.
TEST(Resample, AnEvenProfileAtItsOwnSpacingIsUnchanged) {
  ScratchDir scratch;
  const BatchResult plain = RunBatchCommand({ExamplePath("sphere_150m.txt"), "--quiet", "--grid-name",
                                             scratch.PathOf("p.grd")});
  const BatchResult resampled = RunBatchCommand({ExamplePath("sphere_150m.txt"),
                                                 "--resample", "auto", "--grid-name",
                                                 scratch.PathOf("r.grd")});
  ASSERT_EQ(plain.status, kExitSuccess) << plain.err;
  ASSERT_EQ(resampled.status, kExitSuccess) << resampled.err;
  EXPECT_EQ(resampled.out, plain.out);
  EXPECT_NE(resampled.err.find("resampled at 10 m: 101 points before, 101 after"), std::string::npos)
      << resampled.err;
  EXPECT_EQ(BytesOf(scratch.PathOf("r_0075.grd")), BytesOf(scratch.PathOf("p_0075.grd")));
}

// The message is matched whole, so its step of 2.71352 m belongs to this data file and changes if
// the profile does. The status is that of a refused request, unlike the file error given for
// shuffled distances.
TEST(Resample, TooFineAStepIsRefusedWithTheSmallestThatFits) {
  const BatchResult r = RunBatchCommand({RealProfilePath("clvf_geysers_sw_ne.txt"), "--quiet",
                                         "--resample", "1"});
  EXPECT_EQ(r.status, kExitRefused);
  EXPECT_EQ(r.err,
            "Error - resampling at 1 m gives more than 10000 points: the smallest step that "
            "fits is 2.71352 m\n");
}

// ---------------------------------------------------------------------------------------
// The sources of the measured profiles. A long profile's default step of N* left too few
// sections before its noise to follow any body; a fit of a simple body ran off to the
// profile's start, where the detrending and the series' end effects shape the anomaly.

TEST(MeasuredSources, NamedAwayFromTheEndsWithinTheirRangesOrNoneSaysWhereTheNoiseBegins) {
  // One row per run: the profile, whether it is resampled first, and whether a source is expected.
  // The same file can differ between the two runs, as clvf_ns_e520_all.txt does: it names a source
  // only when resampled.
  struct Case {
    const char* file;
    bool resampled;
    bool named;  // a source is listed
  };
  const Case cases[] = {
      {"clvf_geysers_sw_ne.txt", false, true},
      {"clvf_geysers_sw_ne.txt", true, true},
      // As read: its sections name none, the picks' own deeper ones do.
      {"clvf_ns_e520_band6km.txt", false, true},
      {"clvf_ns_e520_all.txt", false, false},
      {"clvf_ns_e520_band6km.txt", true, true},
      {"clvf_ns_e520_all.txt", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.resampled ? " resampled" : " as read"));
    ScratchDir scratch;
    std::vector<std::string> arguments = {RealProfilePath(c.file), "--out-dir", scratch.PathOf(""),
                                          "--json", scratch.PathOf("r.json")};
    if (c.resampled) arguments.insert(arguments.end(), {"--resample", "auto"});
    const BatchResult r = RunBatchCommand(arguments);
    ASSERT_EQ(r.status, kExitSuccess) << r.err;
    const nlohmann::json picks =
        nlohmann::json::parse(BytesOf(scratch.PathOf("r.json")))["profiles"][0]["picks"];
    // The measured lines are noisy: the series' noise is always seen, sources or not.
    ASSERT_TRUE(picks["noise_from_term"].is_number_integer()) << picks.dump();
    const int noiseFromTerm = picks["noise_from_term"];
    EXPECT_GT(noiseFromTerm, 0);
    EXPECT_EQ(picks["sources"].empty(), !c.named);
    const Points all = ReadPlainProfile(RealProfilePath(c.file));
    // Last distance less first, which is the length only for a file whose distances rise. The
    // source distances below are taken as counted from the profile's start.
    const double length = all.back().first - all.front().first;
    int listed = 0;
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);) {
      int number = 0;
      double depth = 0, low = 0, high = 0, distance = 0;
      // All five numbers must be read for a line to count as a source. The line "sources: none
      // found" stops the scan at its "s" before any number, so it is passed over.
      if (std::sscanf(line.c_str(), "source %d: depth %lf m (range %lf-%lf m), distance %lf m",
                      &number, &depth, &low, &high, &distance) != 5) {
        continue;
      }
      ++listed;
      EXPECT_LE(low, depth) << line;
      EXPECT_GE(high, depth) << line;
      // The nearer end must be at least as far away as the source is deep. On a 6000 m profile, a
      // source at 5200 m is 800 m from the end: a depth of 700 m passes, 900 m fails.
      EXPECT_GE(std::min(distance, length - distance), depth) << line;
    }
    if (c.named) {
      EXPECT_GT(listed, 0) << r.err;
      EXPECT_TRUE(picks["no_source_reason"].is_null()) << picks.dump();
    } else {
      EXPECT_EQ(listed, 0) << r.err;
      // The term number comes from the JSON report and is looked for in the printed line, so the
      // report and the summary must agree on it.
      const std::string noiseFrom = "(the profile's terms are noise from term " +
                                    std::to_string(noiseFromTerm) + " on)";
      // Whether the sections named readings or not, the line says where the noise begins.
      const bool noMaximum = r.err.find("\nsources: none found: no closed maximum of Gn peaks "
                                        "against N* before the noise " + noiseFrom + "\n") !=
                             std::string::npos;
      const bool withinNoise =
          r.err.find("\nsources: none found: no body at the maxima of Gn explains the profile "
                     "beyond its noise " + noiseFrom + "\n") != std::string::npos;
      EXPECT_TRUE(noMaximum || withinNoise) << r.err;
      // The report gives the summary's reason word for word.
      ASSERT_TRUE(picks["no_source_reason"].is_string()) << picks.dump();
      const std::string reason = picks["no_source_reason"];
      EXPECT_NE(r.err.find("\nsources: none found: " + reason + "\n"), std::string::npos)
          << reason;
      EXPECT_NE(reason.find(noiseFrom), std::string::npos) << reason;
    }
  }
}

// ---------------------------------------------------------------------------------------
// The saved grid puts the row that holds Gn max at the depth the table reports, also when
// the depth range is no whole number of level steps.

TEST(GridRows, RowOfGnMaxLiesAtTheTableDepth) {
  ScratchDir scratch;
  // The first depth is the plain case; the other two make the range end between level steps, where
  // rows placed by the nominal step would drift from the table's depths.
  for (const char* endDepth : {"200", "205", "207.5"}) {
    SCOPED_TRACE(endDepth);
    const BatchResult r = RunBatchCommand({ExamplePath("cylinder_100m.txt"), "--quiet", "--h2",
                                           endDepth, "--n2", "40", "--grid-name",
                                           scratch.PathOf("c.grd")});
    ASSERT_EQ(r.status, kExitSuccess) << r.err;
    const Table table = ParseTable(r.out);
    // The grid saved is that of N* = 75 = 0.75 * 101 rounded down, beyond N2: not in the
    // table. Save one that is.
    const BatchResult s = RunBatchCommand({ExamplePath("cylinder_100m.txt"), "--quiet", "--h2",
                                           endDepth, "--n2", "40", "--save", "21",
                                           "--grid-name", scratch.PathOf("c.grd")});
    ASSERT_EQ(s.status, kExitSuccess) << s.err;
    SurferGrid grid;
    std::string error;
    ASSERT_TRUE(ReadSurferGrid(scratch.PathOf("c_0021.grd"), grid, error)) << error;
    std::size_t best = 0;
    for (std::size_t i = 1; i < grid.values.size(); ++i) {
      // The strict comparison keeps the first of equal maxima, the one in the lowest-numbered row.
      if (grid.values[i] > grid.values[best]) best = i;
    }
    // Values are stored row after row, nx to a row: with nx = 101, index 512 lies in row 5.
    const std::size_t row = best / static_cast<std::size_t>(grid.header.nx);
    // The ny rows span ylo to yhi in ny - 1 equal steps, both ends included, so the position
    // follows from the header alone. That needs at least two rows.
    const double y = grid.header.ylo + static_cast<double>(row) *
                                           (grid.header.yhi - grid.header.ylo) / (grid.header.ny - 1);
    const auto at = std::find(table.nStar.begin(), table.nStar.end(), 21);
    // Makes sure N* = 21 is in the table before its position is used as an index into the depths.
    ASSERT_NE(at, table.nStar.end());
    const double depth = table.depth[static_cast<std::size_t>(at - table.nStar.begin())];
    // The grid's y is the depth with its sign turned, hence the minus. The tolerance scales with
    // the grid's whole depth range, far below one row's height, so a maximum placed one row off
    // fails.
    EXPECT_NEAR(-y, depth, 1e-9 * std::fabs(grid.header.yhi - grid.header.ylo));
  }
}

}  // namespace
}  // namespace quilmar
