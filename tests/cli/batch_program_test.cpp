// quilmar-tng-batch run as a program: its streams, exit statuses and picture files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

#include "batch_test_support.h"
#include "cli/drawing_part.h"
#include "program_run.h"

namespace quilmar {
namespace {

// A tool built without Qt has no drawing part: the tests that draw are skipped, and one
// checks what the tool says instead.
#ifdef QUILMAR_WITHOUT_DRAWING
constexpr bool kDrawingBuilt = false;
#else
constexpr bool kDrawingBuilt = true;
#endif

using testing_support::BytesOf;
using testing_support::ExamplePath;
using testing_support::ProgramResult;
using testing_support::Quoted;
using testing_support::RunProgram;
using testing_support::ScratchDir;

struct PngSize {
  uint32_t width = 0;
  uint32_t height = 0;
};

// The size from a PNG file's IHDR chunk; zero when the file is no PNG.
PngSize PngSizeOf(const std::string& path) {
  const std::string bytes = BytesOf(path);
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
      bytes.compare(12, 4, "IHDR") != 0) {
    return {};
  }
  auto bigEndian = [&](std::size_t at) {
    uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return {bigEndian(16), bigEndian(20)};
}

TEST(BatchProgram, HelpVersionAndBadOptions) {
  ScratchDir scratch;
  ProgramResult r = RunProgram(scratch, {"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Exit status"), std::string::npos);

  r = RunProgram(scratch, {"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string("quilmar-tng-batch ") + QUILMAR_VERSION + "\n");

  r = RunProgram(scratch, {ExamplePath("cylinder_100m.txt"), "--step=two"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--step: 'two' is not a whole number"), std::string::npos) << r.err;
}

TEST(BatchProgram, ExitStatusesOfRefusalsAndFileErrors) {
  ScratchDir scratch;
  ProgramResult r = RunProgram(scratch, {ExamplePath("cylinder_100m.txt"), "--grid-name",
                                         scratch.PathOf("c.grd"), "--n1", "0"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "Start number must be >= than 1\n");
  EXPECT_TRUE(r.out.empty());

  r = RunProgram(scratch, {scratch.PathOf("absent.txt")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot open the profile"), std::string::npos) << r.err;
}

// A profile path that is no readable file ends the run, naming the file and the system's
// reason. A FIFO without a writer would block any plain open for ever; the `timeout`
// turns such a hang into a failure (its own exit status) instead of a stuck test. How
// fast the refusal is, bench/refusal_bench.sh times.
TEST(BatchProgram, UnreadableProfileExitsOneAtOnceWithTheReason) {
  ScratchDir scratch;
  const std::string fifo = scratch.PathOf("profile.txt");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {{fifo, "not a regular file"},
               {scratch.PathOf("absent.txt"), "No such file or directory"},
               {scratch.root().string(), "Is a directory"}};
  for (const auto& c : cases) {
    const ProgramResult r = RunProgram(scratch, {c.path}, "timeout 10");
    EXPECT_EQ(r.status, 1) << c.path;
    EXPECT_EQ(r.err,
              "quilmar-tng-batch: cannot open the profile " + c.path + ": " + c.reason + "\n");
    EXPECT_TRUE(r.out.empty());
  }
}

TEST(BatchProgram, DashReadsTheProfileFromStandardInput) {
  ScratchDir scratch;
  const std::string profile = ExamplePath("sphere_100m.txt");
  const ProgramResult fromFile =
      RunProgram(scratch, {profile, "--grid-name", scratch.PathOf("f.grd"), "--n2", "30"});
  ASSERT_EQ(fromFile.status, 0) << fromFile.err;
  // Without a grid name the grids of standard input are named after it.
  const ProgramResult fromInput = RunProgram(scratch, {"-", "--n2", "30"},
                                             "cd " + Quoted(scratch.root().string()) + " &&",
                                             profile);
  ASSERT_EQ(fromInput.status, 0) << fromInput.err;
  EXPECT_EQ(fromInput.out, fromFile.out);
  EXPECT_NE(fromInput.err.find("of standard input"), std::string::npos) << fromInput.err;
  const std::string grid = BytesOf(scratch.PathOf("f_0075.grd"));
  EXPECT_FALSE(grid.empty());
  EXPECT_EQ(BytesOf(scratch.PathOf("stdin_0075.grd")), grid);
}

// The pictures need Qt's fonts without a display: the tool chooses the offscreen platform
// itself when none is set.
TEST(BatchProgram, TableOnStandardOutputPicturesScaledAndTheSummaryOnStandardError) {
  if (!kDrawingBuilt) GTEST_SKIP() << kDrawingNotBuilt;
  ScratchDir scratch;
  const ProgramResult r = RunProgram(
      scratch,
      {ExamplePath("sphere_150m.txt"), "--h2", "400", "--grid-name", scratch.PathOf("s.grd"),
       "--save", "31", "--png", scratch.PathOf("pics"), "--png-scale", "2"},
      "env -u QT_QPA_PLATFORM");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("n_star,gn_max,gn_max_depth_m,gn_max_x_m\n1,", 0), 0u);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 101);
  EXPECT_EQ(r.out.find("summary"), std::string::npos);
  EXPECT_NE(r.err.find("summary: first interior maximum"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\r'), std::string::npos) << "no progress bar off a terminal";
  for (const char* name : {"profile.png", "gn_max.png", "depth.png", "section_0075.png",
                           "section_0031.png"}) {
    const PngSize size = PngSizeOf(scratch.PathOf(std::string("pics/") + name));
    EXPECT_EQ(size.width, 600u) << name;
    EXPECT_EQ(size.height, 400u) << name;
  }
  EXPECT_TRUE(std::filesystem::exists(scratch.PathOf("s_0075.grd")));
  EXPECT_TRUE(std::filesystem::exists(scratch.PathOf("s_0031.grd")));
}

// Measured FFT plans are made once per transform length and kept in the user's cache: a
// second run plans from them, leaves them as they were and gives the same bits. Where no
// cache can be kept the tool still runs, on estimated plans.
TEST(BatchProgram, MeasuredPlansAreKeptInTheCacheAndRepeat) {
  ScratchDir scratch;
  const std::string cache = scratch.PathOf("cache");
  const std::string wisdom = cache + "/quilmar-tng/fftw-wisdom";
  const auto run = [&](const std::string& gridName, const std::string& cacheHome) {
    return RunProgram(scratch,
                      {ExamplePath("cylinder_100m.txt"), "--grid-name", scratch.PathOf(gridName)},
                      "env XDG_CACHE_HOME=" + Quoted(cacheHome));
  };

  const ProgramResult first = run("a.grd", cache);
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string stored = BytesOf(wisdom);
  EXPECT_NE(stored.find("fftw_wisdom"), std::string::npos) << "no wisdom in " << wisdom;

  const ProgramResult second = run("b.grd", cache);
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(BytesOf(wisdom), stored);
  EXPECT_EQ(second.out, first.out);
  EXPECT_EQ(BytesOf(scratch.PathOf("b_0075.grd")), BytesOf(scratch.PathOf("a_0075.grd")));

  const std::string notAFolder = scratch.PathOf("not-a-folder");
  testing_support::WriteWholeFile(notAFolder, "x");
  const ProgramResult uncached = run("c.grd", notAFolder);
  ASSERT_EQ(uncached.status, 0) << uncached.err;
  EXPECT_TRUE(std::filesystem::exists(scratch.PathOf("c_0075.grd")));

  // No cache folder at all: estimated plans, and no lock or wisdom file left where the
  // tool ran.
  const std::string workFolder = scratch.PathOf("work");
  std::filesystem::create_directories(workFolder);
  const ProgramResult homeless = RunProgram(
      scratch, {ExamplePath("cylinder_100m.txt"), "--grid-name", scratch.PathOf("d.grd")},
      "cd " + Quoted(workFolder) + " && env -u HOME -u XDG_CACHE_HOME");
  ASSERT_EQ(homeless.status, 0) << homeless.err;
  EXPECT_TRUE(std::filesystem::exists(scratch.PathOf("d_0075.grd")));
  EXPECT_TRUE(std::filesystem::is_empty(workFolder));
}

// The figures come from the drawing part, loaded only then: each format opens as its kind,
// for an example and for a measured profile. The SVG's texts show the axes in metres, the
// colour bar and the marks.
TEST(BatchProgram, FiguresInEveryFormatFromTheDrawingPart) {
  if (!kDrawingBuilt) GTEST_SKIP() << kDrawingNotBuilt;
  ScratchDir scratch;
  struct Case {
    const char* format;
    std::string magic;
  } cases[] = {{"png", "\x89PNG"}, {"svg", "<?xml"}, {"pdf", "%PDF"}};
  struct Profile {
    std::string path;
    std::string stem;
    std::vector<std::string> extra;
    std::string section;
    std::string mark;  // a text of the section's marks
  };
  const Profile profiles[] = {
      {ExamplePath("cylinder_150m.txt"), "cylinder_150m", {}, "_section_0075", "source 1 (N* = "},
      {std::string(QUILMAR_SOURCE_DIR) + "/tests/data/real/clvf_geysers_sw_ne.txt",
       "clvf_geysers_sw_ne", {"--resample", "auto"}, "_section_0243", "source 1"}};
  for (const Profile& p : profiles) {
    for (const Case& c : cases) {
      std::vector<std::string> arguments{p.path, "--grid-name", scratch.PathOf("c.grd"),
                                         "--figures", scratch.PathOf(c.format), "--format",
                                         c.format, "--dpi", "60", "-q"};
      arguments.insert(arguments.end(), p.extra.begin(), p.extra.end());
      const ProgramResult r = RunProgram(scratch, arguments);
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, "") << "Qt's own notes are not passed on";
      for (const std::string& name : {p.section, std::string("_gn_max"), std::string("_depth"),
                                      std::string("_profile")}) {
        const std::string path = scratch.PathOf(std::string(c.format) + "/" + p.stem + name + "." + c.format);
        const std::string bytes = BytesOf(path);
        EXPECT_EQ(bytes.rfind(c.magic, 0), 0u) << path;
        if (std::string(c.format) != "svg" || name != p.section) continue;
        for (const std::string& text : {std::string(">Distance (m)<"), std::string(">Depth (m)<"),
                                        std::string(">Gn<"), p.stem + ".txt, N* = ", p.mark}) {
          EXPECT_NE(bytes.find(text), std::string::npos) << path << ": " << text;
        }
      }
    }
  }
}

// A resampled profile's figure shows the stations as read over the even profile the sweep
// took; an unresampled one shows the profile alone. Seen in the SVG: its legend's texts
// and a dot (an SVG circle) per point and per legend sample.
TEST(BatchProgram, AResampledProfilesFigureShowsTheStationsOverTheEvenProfile) {
  if (!kDrawingBuilt) GTEST_SKIP() << kDrawingNotBuilt;
  ScratchDir scratch;
  testing_support::WriteWholeFile(scratch.PathOf("uneven.txt"),
                                  "0 1\n7 2\n30 3\n31 2.5\n60 1\n75 0\n100 0.5\n");
  struct Case {
    std::vector<std::string> extra;
    bool stations;
    std::size_t dots;
  } cases[] = {{{"--resample", "10"}, true, 7 + 11 + 2}, {{}, false, 7 + 1}};
  for (const Case& c : cases) {
    std::vector<std::string> arguments{scratch.PathOf("uneven.txt"), "--grid-name",
                                       scratch.PathOf("u.grd"), "--figures", scratch.PathOf("f"),
                                       "--format", "svg", "--dpi", "60", "-q"};
    arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
    const ProgramResult r = RunProgram(scratch, arguments);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string svg = BytesOf(scratch.PathOf("f/uneven_profile.svg"));
    EXPECT_EQ(svg.find("measured stations") != std::string::npos, c.stations);
    EXPECT_EQ(svg.find("resampled every 10 m") != std::string::npos, c.stations);
    std::size_t dots = 0;
    for (std::size_t at = svg.find("<circle"); at != std::string::npos; at = svg.find("<circle", at + 1)) {
      ++dots;
    }
    EXPECT_EQ(dots, c.dots);
  }
}

// A run that draws nothing starts without Qt: the dynamic loader never opens its GUI
// library. A run with pictures loads it through the drawing part.
TEST(BatchProgram, OnlyARunThatDrawsLoadsQt) {
  ScratchDir scratch;
  const std::vector<std::string> run{ExamplePath("sphere_100m.txt"), "--grid-name",
                                     scratch.PathOf("s.grd"), "-q"};
  const ProgramResult plain = RunProgram(scratch, run, "env LD_DEBUG=files");
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_NE(plain.err.find("libfftw3"), std::string::npos) << "LD_DEBUG gave no list";
  EXPECT_EQ(plain.err.find("libQt6"), std::string::npos);
  if (!kDrawingBuilt) return;  // what it says then is the next test's
  std::vector<std::string> drawing = run;
  drawing.insert(drawing.end(), {"--png", scratch.PathOf("pics")});
  const ProgramResult pictures = RunProgram(scratch, drawing, "env LD_DEBUG=files");
  ASSERT_EQ(pictures.status, 0);
  EXPECT_NE(pictures.err.find("libquilmar-tng-drawing.so"), std::string::npos);
  EXPECT_NE(pictures.err.find("libQt6Gui"), std::string::npos);
}

TEST(BatchProgram, WithoutQtPicturesAndFiguresSayTheyAreNotBuiltIn) {
  if (kDrawingBuilt) GTEST_SKIP() << "built with its drawing part";
  ScratchDir scratch;
  for (const char* option : {"--png", "--figures"}) {
    const ProgramResult r = RunProgram(scratch, {ExamplePath("sphere_100m.txt"), "--grid-name",
                                                 scratch.PathOf("s.grd"), option,
                                                 scratch.PathOf("drawn")});
    EXPECT_EQ(r.status, kExitFileError) << option;
    EXPECT_EQ(r.err, std::string(kBatchProgramPrefix) + "cannot draw pictures: " +
                         kDrawingNotBuilt + "\n")
        << option;
    EXPECT_FALSE(std::filesystem::exists(scratch.PathOf("s_0075.grd"))) << "nothing is computed";
  }
}

}  // namespace
}  // namespace quilmar
