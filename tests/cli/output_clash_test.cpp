// No output of a run may replace one of its inputs (a profile, the list) or another of
// its outputs: such a run is refused before its sweep, naming both files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "batch_test_support.h"

namespace quilmar {
namespace {

namespace fs = std::filesystem;
using testing_support::BatchResult;
using testing_support::BytesOf;
using testing_support::ExamplePath;
using testing_support::RunBatchCommand;
using testing_support::ScratchDir;

// Maps each file's path relative to `folder` to its bytes, so two snapshots compare with ==. A
// link to a file is read through to its target's bytes. Folders get no entry, so one created and
// left empty goes unnoticed.
std::map<std::string, std::string> FilesIn(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_directory()) files[entry.path().lexically_relative(folder).string()] = BytesOf(entry.path());
  }
  return files;
}

struct ClashCase {
  const char* name;
  // Prepares the scratch folder (the profiles p.csv and q.txt are there) and gives the
  // arguments, relative names standing for files in it.
  std::function<std::vector<std::string>(const ScratchDir&)> prepare;
  std::vector<std::string> said;  // in the message, relative names made full
};
// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const ClashCase& c, std::ostream* os) { *os << c.name; }

// Two wordings are expected: an output landing on an input "would overwrite" it, while two outputs
// with one path "are the same file".
const ClashCase kClashCases[] = {
    // Regression: each of these replaced the profile with a result table, exit 0.
    {"TableOntoTheProfile", [](const ScratchDir&) { return std::vector<std::string>{"p.csv", "--csv", "p.csv"}; },
     {"the table p.csv would overwrite the profile p.csv"}},
    {"JsonOntoTheProfile", [](const ScratchDir&) { return std::vector<std::string>{"q.txt", "--json", "q.txt"}; },
     {"the JSON document q.txt would overwrite the profile q.txt"}},
    {"SurveyOfCsvProfilesBesideThem",
     [](const ScratchDir&) { return std::vector<std::string>{"p.csv", "q.txt"}; },
     {"the table p.csv of p.csv would overwrite the profile p.csv", "--out-dir"}},
    {"NetcdfThroughALinkToTheProfile",
     [](const ScratchDir& s) {
       // The target is relative to the link's own folder, so link.nc leads to q.txt beside it. The
       // two paths differ as text, and the clash shows once the link is followed.
       fs::create_symlink("q.txt", s.PathOf("link.nc"));
       return std::vector<std::string>{"q.txt", "--netcdf", "link.nc"};
     },
     {"the netCDF file link.nc would overwrite the profile q.txt"}},
    {"TableOntoAHardLinkOfTheProfile",
     [](const ScratchDir& s) {
       // Following links does not help here: both names are equal entries for one file, so the
       // file's identity has to be compared. The message still calls it by the profile's name,
       // q.txt.
       fs::create_hard_link(s.PathOf("q.txt"), s.PathOf("other.csv"));
       return std::vector<std::string>{"q.txt", "--csv", "other.csv"};
     },
     {"the table other.csv would overwrite the profile q.txt"}},
    {"GridOntoTheProfile",
     [](const ScratchDir& s) {
       // The grid is not written under the name given: g.grd becomes g_0075.grd, as the expected
       // message shows. The profile therefore takes that derived name, and comparing the bare
       // option value would miss the clash.
       fs::copy_file(s.PathOf("q.txt"), s.PathOf("g_0075.grd"));
       return std::vector<std::string>{"g_0075.grd", "--grid-name", "g.grd"};
     },
     {"the grid g_0075.grd would overwrite the profile g_0075.grd"}},
    {"SurveyTableOntoTheList",
     [](const ScratchDir& s) {
       // The list is an input as well, though it holds no profile data, only the name of one.
       s.Write("list", "q.txt\n");
       return std::vector<std::string>{"--list", "list", "--csv", "list", "--out-dir", "out"};
     },
     {"the survey table list would overwrite the list list"}},
    {"SurveyTableOntoAnotherProfile",
     [](const ScratchDir&) {
       // With two profiles --csv names the survey table. --out-dir moves the tables of the single
       // profiles away, p.csv's among them, which leaves q.txt as the clash to report.
       return std::vector<std::string>{"p.csv", "q.txt", "--csv", "q.txt", "--out-dir", "out"};
     },
     {"the survey table q.txt would overwrite the profile q.txt"}},
    {"TwoOutputsOfOneNewName",
     [](const ScratchDir&) { return std::vector<std::string>{"q.txt", "--csv", "r.out", "--json", "r.out"}; },
     {"the JSON document r.out and the table r.out are the same file"}},
    {"NetcdfOntoAnotherProfilesTable",
     [](const ScratchDir&) {
       // Neither the folder out nor out/q.nc exists yet, so there is no file to look up: the clash
       // has to come from the path derived for q.txt's netCDF file and the one given to --csv.
       return std::vector<std::string>{"p.csv", "q.txt", "--netcdf", "auto", "--out-dir", "out",
                                       "--csv", "out/q.nc"};
     },
     {"the netCDF file out/q.nc of q.txt and the survey table out/q.nc are the same file"}},
};

class OutputClash : public testing::TestWithParam<ClashCase> {};

TEST_P(OutputClash, IsRefusedBeforeTheSweepNamingBothAndWritesNothing) {
  const ClashCase& c = GetParam();
  ScratchDir scratch;
  const std::string profile = BytesOf(ExamplePath("sphere_100m.txt"));
  scratch.Write("p.csv", profile);
  scratch.Write("q.txt", profile);
  // Runs before the snapshot, so the links and copies a case makes count as already there and not
  // as written by the run.
  std::vector<std::string> arguments = c.prepare(scratch);
  const std::map<std::string, std::string> before = FilesIn(scratch.root());
  // Relative names are taken from the scratch folder: the run starts there.
  const fs::path start = fs::current_path();
  // The current folder belongs to the whole process, so it is put back right after the run, before
  // any check and before the next case.
  fs::current_path(scratch.root());
  const BatchResult r = RunBatchCommand(arguments);
  fs::current_path(start);
  EXPECT_EQ(r.status, 2) << r.err;
  // The texts are searched for as they stand in the table, with the relative names the command
  // line used.
  for (const std::string& text : c.said) EXPECT_NE(r.err.find(text), std::string::npos) << r.err;
  // The refusal must come before the sweep; this text in the messages would show that the sweep
  // had begun.
  EXPECT_EQ(r.err.find("N* on"), std::string::npos) << "swept: " << r.err;
  // Compared inside EXPECT_TRUE so that a failure does not print whole files.
  EXPECT_TRUE(FilesIn(scratch.root()) == before) << "a file was written or changed";
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputClash, testing::ValuesIn(kClashCases),
                         [](const testing::TestParamInfo<ClashCase>& tested) {
                           // Becomes the last part of the test's name, so each case needs a unique
                           // name of letters and digits.
                           return std::string(tested.param.name);
                         });

// The same names with the outputs elsewhere run as before.
TEST(OutputClash, OutputsBesideTheInputsUnderOtherNamesRun) {
  ScratchDir scratch;
  const std::string profile = BytesOf(ExamplePath("sphere_100m.txt"));
  const std::string p = scratch.Write("p.csv", profile);
  const std::string q = scratch.Write("q.txt", profile);
  // The table of p.csv keeps its file name but goes to out/p.csv, so an equal name in another
  // folder must not count as a clash.
  const BatchResult r = RunBatchCommand({p, q, "--n2", "10", "--out-dir", scratch.PathOf("out"),
                                         "--csv", scratch.PathOf("survey.csv")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(BytesOf(p), profile);
  EXPECT_TRUE(fs::exists(scratch.PathOf("out/p.csv")));
  EXPECT_TRUE(fs::exists(scratch.PathOf("survey.csv")));
}

}  // namespace
}  // namespace quilmar
