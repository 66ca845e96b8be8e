// The batch tool on several profiles at once, and what it says at each verbosity: one
// survey table with a line per profile, each profile's outputs under its own name, a
// broken profile reported while the others (the measured profiles among them) finish,
// and the refusals of names that a survey cannot use.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "batch_test_support.h"
#include "cli/batch_options.h"
#include "cli/output_checks.h"
#include "report/survey_table.h"

namespace quilmar {
namespace {

using testing_support::BatchResult;
using testing_support::BytesOf;
using testing_support::ExamplePath;
using testing_support::RunBatchCommand;
using testing_support::ScratchDir;
using testing_support::WriteWholeFile;

const char* const kExamples[] = {"cylinder_50m.txt",   "cylinder_100m.txt",       "cylinder_150m.txt",
                                 "cylinder_200m.txt",  "noisy_cylinder_150m.txt", "sphere_100m.txt",
                                 "sphere_150m.txt",    "step_100m_200m.txt",      "two_cylinders_100m.txt"};

// The survey table's lines as maps from column name to field (no quoted commas here).
std::vector<std::map<std::string, std::string>> SurveyLines(const std::string& csv) {
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);
  std::vector<std::string> names;
  for (std::istringstream header(line); std::getline(header, line, ',');) names.push_back(line);
  std::vector<std::map<std::string, std::string>> result;
  while (std::getline(lines, line)) {
    std::map<std::string, std::string> fields;
    std::size_t start = 0;
    for (const std::string& name : names) {
      const std::size_t end = std::min(line.find(',', start), line.size());
      fields[name] = line.substr(start, end - start);
      start = end + 1;
    }
    result.push_back(fields);
  }
  return result;
}

// The measured profiles and their point counts, as read.
const std::pair<const char*, const char*> kRealProfiles[] = {
    {"clvf_geysers_sw_ne.txt", "138"}, {"clvf_ns_e520_all.txt", "2928"},
    {"clvf_ns_e520_band6km.txt", "570"}, {"clvf_ns_e520_band6km_messy.txt", "570"}};

std::string RealProfilePath(const char* name) {
  return std::string(QUILMAR_SOURCE_DIR) + "/tests/data/real/" + name;
}

TEST(BatchSurvey, NineExamplesTheMeasuredProfilesAndTwoBrokenFilesGiveOneLineEachAndExitOne) {
  ScratchDir scratch;
  WriteWholeFile(scratch.PathOf("empty.txt"), "no numbers here\n");
  std::string list = "# the survey\n\n";
  for (const char* name : kExamples) list += ExamplePath(name) + "\n";
  for (const auto& [name, points] : kRealProfiles) list += RealProfilePath(name) + "\n";
  list += "empty.txt\r\n";    // relative to the list's folder; a CRLF line end
  list += "missing.txt\n";
  WriteWholeFile(scratch.PathOf("list.txt"), list);

  const BatchResult r = RunBatchCommand({"--list", scratch.PathOf("list.txt"), "--out-dir",
                                         scratch.PathOf("out"), "--threads", "4"});
  EXPECT_EQ(r.status, kExitFileError) << r.err;
  const auto lines = SurveyLines(r.out);
  ASSERT_EQ(lines.size(), 15u) << r.out;
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(lines[i].at("file"), ExamplePath(kExamples[i]));
    EXPECT_EQ(lines[i].at("status"), "0") << lines[i].at("error");
    EXPECT_EQ(lines[i].at("points"), "101");
    EXPECT_EQ(lines[i].at("spacing_median_m"), "10");
    const std::string stem = std::filesystem::path(kExamples[i]).stem().string();
    EXPECT_TRUE(std::filesystem::exists(scratch.PathOf("out/" + stem + ".csv"))) << stem;
    EXPECT_TRUE(std::filesystem::exists(scratch.PathOf("out/" + stem + "_0075.grd"))) << stem;
  }
  // The single cylinders lie under x = 500 m.
  EXPECT_EQ(lines[2].at("x_m"), "500");
  EXPECT_EQ(lines[2].at("edge"), "inside");
  // The measured profiles finish too, each warned of its uneven spacing.
  for (std::size_t i = 0; i < std::size(kRealProfiles); ++i) {
    const auto& line = lines[9 + i];
    EXPECT_EQ(line.at("file"), RealProfilePath(kRealProfiles[i].first));
    EXPECT_EQ(line.at("status"), "0") << line.at("error");
    EXPECT_EQ(line.at("points"), kRealProfiles[i].second);
    EXPECT_EQ(line.at("uneven"), "true");
  }
  EXPECT_EQ(lines[13].at("file"), scratch.PathOf("empty.txt"));
  EXPECT_EQ(lines[13].at("status"), "1");
  EXPECT_NE(lines[13].at("error").find("no data line"), std::string::npos);
  EXPECT_EQ(lines[14].at("status"), "1");
  EXPECT_NE(lines[14].at("error").find("cannot open the profile"), std::string::npos);
  // Each failure is named on standard error with its file, and the count at the end.
  EXPECT_NE(r.err.find(scratch.PathOf("missing.txt") + ": quilmar-tng-batch: cannot open"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("survey of 15 profiles: 13 done, 2 failed"), std::string::npos);
}

// A profile's table in a survey is the table the same profile gives alone.
TEST(BatchSurvey, EachProfilesTableIsTheOneItGivesAlone) {
  ScratchDir scratch;
  const BatchResult survey =
      RunBatchCommand({ExamplePath("sphere_100m.txt"), ExamplePath("cylinder_100m.txt"),
                       "--out-dir", scratch.PathOf("out"), "--csv", scratch.PathOf("survey.csv")});
  ASSERT_EQ(survey.status, kExitSuccess) << survey.err;
  EXPECT_EQ(survey.out, "");
  EXPECT_EQ(SurveyLines(BytesOf(scratch.PathOf("survey.csv"))).size(), 2u);
  const BatchResult alone =
      RunBatchCommand({ExamplePath("cylinder_100m.txt"), "--grid-name", scratch.PathOf("c.grd")});
  ASSERT_EQ(alone.status, kExitSuccess);
  EXPECT_EQ(BytesOf(scratch.PathOf("out/cylinder_100m.csv")), alone.out);
}

// A profile of many points gets every thread, whatever its file's size, and counted
// after resampling; small ones run side by side on one thread each. Each is seen in the
// sweep's line of a verbose run.
TEST(BatchSurvey, ProfilesOfManyPointsAsReadOrResampledRunOnEveryThread) {
  ScratchDir scratch;
  std::string dense;  // 2500 points in short lines: a small file
  for (int i = 0; i < 2500; ++i) dense += std::to_string(i) + " " + std::to_string(i % 7) + "\n";
  WriteWholeFile(scratch.PathOf("dense.txt"), dense);
  struct Case {
    std::vector<std::string> profiles;
    std::vector<std::string> extra;
    std::vector<std::string> threads;  // per profile, as the sweep's line says
  };
  const std::vector<std::string> fast{"--n2", "100", "--step", "50", "--h2", "20", "--threads",
                                      "4", "-v", "--out-dir", scratch.PathOf("out")};
  for (const Case& c :
       {Case{{scratch.PathOf("dense.txt"), ExamplePath("cylinder_100m.txt")}, {}, {"4", "1"}},
        Case{{ExamplePath("cylinder_100m.txt"), ExamplePath("sphere_100m.txt")},
             {"--resample", "0.4"},  // 2501 points each
             {"4", "4"}}}) {
    std::vector<std::string> arguments = c.profiles;
    arguments.insert(arguments.end(), fast.begin(), fast.end());
    arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
    const BatchResult r = RunBatchCommand(arguments);
    ASSERT_EQ(r.status, kExitSuccess) << r.err;
    for (std::size_t i = 0; i < c.profiles.size(); ++i) {
      const std::string prefix = c.profiles[i] + ": quilmar-tng-batch: swept N* = ";
      const std::size_t line = r.err.find(prefix);
      ASSERT_NE(line, std::string::npos) << r.err;
      EXPECT_EQ(r.err.find(prefix, line + 1), std::string::npos) << "said twice:\n" << r.err;
      const std::string said = r.err.substr(line, r.err.find('\n', line) - line);
      EXPECT_NE(said.find(", " + c.threads[i] + " threads"), std::string::npos) << said;
    }
  }
}

// A profile held back to run on every thread is read once: a new copy written over it
// after that read (here, while the smaller profile writes its first picture) reaches none
// of its outputs, which are those the original gives alone.
TEST(BatchSurvey, AProfileRunOnEveryThreadIsReadOnce) {
  ScratchDir scratch;
  std::string dense;
  for (int i = 0; i < 2500; ++i) dense += std::to_string(i) + " " + std::to_string(i % 7) + "\n";
  WriteWholeFile(scratch.PathOf("large.txt"), dense);
  WriteWholeFile(scratch.PathOf("original.txt"), dense);
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, scratch.PathOf("large.txt").c_str(), IN_CLOSE_NOWRITE), 0);
  bool replaced = false;
  const PictureWriter replaceAfterTheRead = [&](const Canvas&, const std::string& path, int,
                                                std::string&) {
    if (replaced || path.find("cylinder_100m") == std::string::npos) return true;
    pollfd closed{watch, POLLIN, 0};
    EXPECT_EQ(::poll(&closed, 1, 20000), 1) << "the large profile was never read";
    std::string small;
    for (int i = 0; i < 300; ++i) small += std::to_string(i) + " 1\n";
    WriteWholeFile(scratch.PathOf("large.txt"), small);
    replaced = true;
    return true;
  };
  const std::vector<std::string> fast{"--n2", "100", "--step", "50", "--h2", "20", "--threads", "2"};
  std::vector<std::string> arguments{scratch.PathOf("large.txt"),
                                     ExamplePath("cylinder_100m.txt"),
                                     "--out-dir", scratch.PathOf("out"),
                                     "--png", scratch.PathOf("png")};
  arguments.insert(arguments.end(), fast.begin(), fast.end());
  const BatchResult survey = RunBatchCommand(arguments, false, replaceAfterTheRead);
  ::close(watch);
  ASSERT_EQ(survey.status, kExitSuccess) << survey.err;
  EXPECT_TRUE(replaced);
  const auto lines = SurveyLines(survey.out);
  ASSERT_EQ(lines.size(), 2u) << survey.out;
  EXPECT_EQ(lines[0].at("points"), "2500");

  arguments = {scratch.PathOf("original.txt"), "--grid-name", scratch.PathOf("alone.grd")};
  arguments.insert(arguments.end(), fast.begin(), fast.end());
  const BatchResult alone = RunBatchCommand(arguments);
  ASSERT_EQ(alone.status, kExitSuccess) << alone.err;
  EXPECT_EQ(BytesOf(scratch.PathOf("out/large.csv")), alone.out);
}

TEST(BatchSurvey, NamesThatASurveyCannotUseAreRefused) {
  ScratchDir scratch;
  std::filesystem::create_directories(scratch.PathOf("other"));
  std::filesystem::copy_file(ExamplePath("sphere_100m.txt"),
                             scratch.PathOf("other/sphere_100m.txt"));
  struct Case {
    std::vector<std::string> arguments;
    std::string said;
  } cases[] = {
      {{ExamplePath("sphere_100m.txt"), ExamplePath("sphere_150m.txt"), "--grid-name", "g.grd"},
       "--grid-name names one profile's grids"},
      {{ExamplePath("sphere_100m.txt"), ExamplePath("sphere_150m.txt"), "--netcdf", "s.nc"},
       "--netcdf auto"},
      {{ExamplePath("sphere_100m.txt"), scratch.PathOf("other/sphere_100m.txt"), "--out-dir",
        scratch.PathOf("out")},
       "would write files of the same name"},
  };
  for (const Case& c : cases) {
    const BatchResult r = RunBatchCommand(c.arguments);
    EXPECT_EQ(r.status, kExitRefused) << c.said;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(scratch.PathOf("out"))) << c.said;
  }
  const BatchResult noList = RunBatchCommand({"--list", scratch.PathOf("nothing.txt")});
  EXPECT_EQ(noList.status, kExitFileError);
  EXPECT_NE(noList.err.find("cannot open the list"), std::string::npos);
}

TEST(BatchVerbosity, QuietSaysOnlyErrorsAndVerboseNamesEveryFileWritten) {
  ScratchDir scratch;
  const std::vector<std::string> base{ExamplePath("cylinder_100m.txt"), "--grid-name",
                                      scratch.PathOf("c.grd"), "--csv", scratch.PathOf("t.csv")};
  std::vector<std::string> quiet = base;
  quiet.push_back("-q");
  const BatchResult silent = RunBatchCommand(quiet, true);
  EXPECT_EQ(silent.status, kExitSuccess);
  EXPECT_EQ(silent.err, "");  // no bar, no "Grid ... saved OK", no summary

  // A refusal is an error: its message is shown.
  quiet.push_back("--h2=0");
  const BatchResult refused = RunBatchCommand(quiet);
  EXPECT_EQ(refused.status, kExitRefused);
  EXPECT_EQ(refused.err, "End depth must be greater than start depth\n");

  std::vector<std::string> verbose = base;
  verbose.push_back("--verbose");
  const BatchResult told = RunBatchCommand(verbose);
  ASSERT_EQ(told.status, kExitSuccess) << told.err;
  for (const std::string& said :
       {"quilmar-tng-batch: read 101 points from 104 lines of " + ExamplePath("cylinder_100m.txt"),
        std::string("spacing: median gap 10 m"),
        std::string("swept N* = 1 to 100 by 1"), "wrote " + scratch.PathOf("t.csv"),
        "wrote " + scratch.PathOf("c_0075.grd"), std::string("summary: ")}) {
    EXPECT_NE(told.err.find(said), std::string::npos) << said << "\n" << told.err;
  }
}

// Each new output that cannot be written ends the run with status 1, names the file, and
// leaves nothing half-written behind.
TEST(BatchOutputs, AnOutputThatCannotBeWrittenExitsOneAndLeavesNoFile) {
  ScratchDir scratch;
  WriteWholeFile(scratch.PathOf("plain-file"), "x");
  const std::string missing = scratch.PathOf("no/such/folder/");
  struct Case {
    std::vector<std::string> options;
    std::string said;
    std::string path;  // must not exist afterwards
  } cases[] = {
      {{"--json", missing + "run.json"}, "cannot write the JSON document", missing + "run.json"},
      {{"--netcdf", missing + "c.nc"}, "cannot write the netCDF file", missing + "c.nc"},
      {{"--figures", scratch.PathOf("plain-file") + "/figs"}, "cannot create the folder", ""},
      // In process there is no drawing part: figures cannot be drawn.
      {{"--figures", scratch.PathOf("figs")}, "cannot write the figure", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{ExamplePath("sphere_100m.txt"), "--grid-name",
                                       scratch.PathOf("s.grd"), "-q"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const BatchResult r = RunBatchCommand(arguments);
    EXPECT_EQ(r.status, kExitFileError) << c.said;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    if (!c.path.empty()) {
      EXPECT_FALSE(std::filesystem::exists(c.path)) << c.path;
    }
  }
  // A run that fails while its netCDF file is being written (here: the grid beside it
  // cannot be saved) abandons it: an older file of that name stays as it was.
  WriteWholeFile(scratch.PathOf("old.nc"), "old");
  const BatchResult failed = RunBatchCommand({ExamplePath("sphere_100m.txt"), "--grid-name",
                                              scratch.PathOf("other/s.grd"), "-q", "--netcdf",
                                              scratch.PathOf("old.nc")});
  EXPECT_EQ(failed.status, kExitFileError);
  EXPECT_EQ(BytesOf(scratch.PathOf("old.nc")), "old");
}

// Regression: a folder named relative to the current one, in one part ("figs"), was
// refused as if it had no parent.
TEST(BatchOutputs, AFolderOfOneRelativePartCanBeMade) {
  EXPECT_EQ(FolderRefusal("quilmar-no-such-folder"), 0);
  EXPECT_EQ(FolderRefusal("quilmar-no-such-folder/inner"), 0);
  EXPECT_FALSE(std::filesystem::exists("quilmar-no-such-folder"));
}

TEST(SurveyTable, TextsWithCommasOrQuotesAreQuoted) {
  EXPECT_EQ(CsvField("plain"), "plain");
  EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
  EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(CsvField("two\nlines"), "\"two\nlines\"");
}

}  // namespace
}  // namespace quilmar
