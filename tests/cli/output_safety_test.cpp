// Every kind of output the batch tool writes, held to the same promises: a link planted
// in a shared folder is refused, a full disk keeps the old file byte for byte, a pipe,
// socket or device in an output's place is refused at once, and a path longer than the
// system takes whole is written like any other.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "batch_test_support.h"
#include "program_run.h"
#include "tests/hardening/private_mount.h"

namespace quilmar {
namespace {

namespace fs = std::filesystem;

// A tool built without Qt draws no pictures or figures: those kinds are skipped there.
#ifdef QUILMAR_WITHOUT_DRAWING
constexpr bool kDrawingBuilt = false;
#else
constexpr bool kDrawingBuilt = true;
#endif

using testing_support::BytesOf;
using testing_support::ExamplePath;
using testing_support::ProgramResult;
using testing_support::RunProgram;
using testing_support::ScratchDir;

// One kind of output: the options that send it into `folder`, and the first file of that
// kind the run writes there. The profile is named p.txt.
struct OutputKind {
  const char* name;
  std::function<std::vector<std::string>(const std::string& folder)> options;
  const char* firstFile;
  bool draws = false;  // needs the drawing part
};
void PrintTo(const OutputKind& kind, std::ostream* os) { *os << kind.name; }

const OutputKind kOutputKinds[] = {
    {"Grid", [](const std::string& f) { return std::vector<std::string>{"--grid-name", f + "/line.grd"}; },
     "line_0075.grd"},
    {"Table", [](const std::string& f) { return std::vector<std::string>{"--csv", f + "/t.csv"}; }, "t.csv"},
    {"Json", [](const std::string& f) { return std::vector<std::string>{"--json", f + "/r.json"}; }, "r.json"},
    {"Netcdf", [](const std::string& f) { return std::vector<std::string>{"--netcdf", f + "/s.nc"}; }, "s.nc"},
    {"Pictures", [](const std::string& f) { return std::vector<std::string>{"--png", f}; }, "profile.png",
     true},
    {"PngFigures", [](const std::string& f) { return std::vector<std::string>{"--figures", f}; },
     "p_profile.png", true},
    {"SvgFigures",
     [](const std::string& f) { return std::vector<std::string>{"--figures", f, "--format", "svg"}; },
     "p_profile.svg", true},
    {"PdfFigures",
     [](const std::string& f) { return std::vector<std::string>{"--figures", f, "--format", "pdf"}; },
     "p_profile.pdf", true},
};

// The run's arguments: the profile, the kind's output into `folder`, and the grid (which
// every run saves) into `elsewhere` unless the kind is the grid.
std::vector<std::string> RunArguments(const OutputKind& kind, const std::string& profile,
                                      const std::string& folder, const std::string& elsewhere) {
  std::vector<std::string> arguments{profile, "--n2", "30"};
  if (std::string(kind.name) != "Grid") {
    arguments.insert(arguments.end(), {"--grid-name", elsewhere + "/g.grd"});
  }
  for (const std::string& option : kind.options(folder)) arguments.push_back(option);
  return arguments;
}

// The command's prefix for a kind's runs. LeakSanitizer's tracer crashes at the exit of a
// sanitizer build's run that drew a PDF in these tests (signal 11 reading a thread's
// TLS; not seen when the same run is started by hand): its runs keep AddressSanitizer and
// leave the leak check to the other kinds and the drawing tests.
std::string PrefixFor(const OutputKind& kind) {
  if (std::string(kind.name) != "PdfFigures") return "";
  const char* options = std::getenv("ASAN_OPTIONS");
  return "ASAN_OPTIONS=" + testing_support::Quoted(std::string(options ? options : "") + ":detect_leaks=0");
}

std::map<std::string, std::string> FilesIn(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files[entry.path().filename().string()] = BytesOf(entry.path());
  }
  return files;
}

class EveryOutputKind : public testing::TestWithParam<OutputKind> {
 protected:
  void SetUp() override {
    if (GetParam().draws && !kDrawingBuilt) GTEST_SKIP() << "built without the drawing part";
  }
};

// Regression: pictures and figures followed another user's link in a sticky shared folder
// and overwrote the file it named (a root-owned one, when root ran the tool).
TEST_P(EveryOutputKind, RefusesALinkPlantedInASharedFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can own a link for another user";
  const OutputKind& kind = GetParam();
  ScratchDir scratch;
  fs::create_directory(scratch.PathOf("shared"));
  fs::create_directory(scratch.PathOf("elsewhere"));
  ASSERT_EQ(::chmod(scratch.PathOf("shared").c_str(), 01777), 0);
  const std::string victim = scratch.Write("elsewhere/victim", "a file the link points at");
  const std::string link = scratch.PathOf("shared/") + kind.firstFile;
  fs::create_symlink(victim, link);
  ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
  const std::string profile = scratch.Write("p.txt", BytesOf(ExamplePath("sphere_100m.txt")));

  const ProgramResult r = RunProgram(
      scratch, RunArguments(kind, profile, scratch.PathOf("shared"), scratch.PathOf("elsewhere")));
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find(link), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
  EXPECT_TRUE(BytesOf(victim) == "a file the link points at") << "the linked file was written";
  EXPECT_TRUE(fs::is_symlink(link));
}

// Regression: on a full disk the old pictures became empty files and the run said nothing
// for all but the largest; the others' writers are held to it too.
TEST_P(EveryOutputKind, FullDiskKeepsTheOldFilesAndNamesTheFailedOne) {
  const OutputKind& kind = GetParam();
  ScratchDir scratch;
  const fs::path disk = scratch.root() / "disk";
  fs::create_directory(disk);
  fs::create_directory(scratch.PathOf("elsewhere"));
  const std::string profile = scratch.Write("p.txt", BytesOf(ExamplePath("sphere_100m.txt")));
  const std::vector<std::string> arguments =
      RunArguments(kind, profile, disk.string(), scratch.PathOf("elsewhere"));

  const std::optional<std::string> failure =
      testing_support::RunOnPrivateTmpfs(disk, "size=2m", [&](const fs::path& root) -> std::string {
        const ProgramResult first = RunProgram(scratch, arguments, PrefixFor(kind));
        if (first.status != 0) return "the first run failed: " + first.err;
        const std::map<std::string, std::string> old = FilesIn(root);
        if (old.count(kind.firstFile) == 0) return std::string("no ") + kind.firstFile + " written";
        const int filler = ::open((root / "filler").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        const std::string block(4096, 'f');
        while (::write(filler, block.data(), block.size()) > 0) {
        }
        ::close(filler);

        const ProgramResult second = RunProgram(scratch, arguments, PrefixFor(kind));
        std::string wrong;
        if (second.status != 1) wrong += "exit " + std::to_string(second.status) + "; ";
        if (second.err.find((root / kind.firstFile).string()) == std::string::npos ||
            second.err.find("No space left on device") == std::string::npos) {
          wrong += "no message naming the file and the reason: " + second.err + "; ";
        }
        std::map<std::string, std::string> now = FilesIn(root);
        now.erase("filler");
        if (now != old) wrong += "the old files changed or others were left beside them";
        return wrong;
      });
  if (!failure) GTEST_SKIP() << "may not mount a file system of its own here";
  EXPECT_EQ(*failure, "");
}

// A socket bound at `path`; its descriptor stays open for the test.
bool MakeSocketAt(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (fd < 0 || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// Regression: a FIFO with no reader as --csv held the run for ever after its whole sweep.
TEST_P(EveryOutputKind, RefusesAPipeOrSocketInItsPlaceAtOnce) {
  const OutputKind& kind = GetParam();
  for (const bool socket : {false, true}) {
    ScratchDir scratch;
    fs::create_directory(scratch.PathOf("out"));
    fs::create_directory(scratch.PathOf("elsewhere"));
    // A short folder name: a socket's path has room for about a hundred bytes.
    const std::string target = scratch.PathOf("out/") + kind.firstFile;
    ASSERT_TRUE(socket ? MakeSocketAt(target) : ::mkfifo(target.c_str(), 0600) == 0) << target;
    const std::string profile = scratch.Write("p.txt", BytesOf(ExamplePath("sphere_100m.txt")));
    const auto start = std::chrono::steady_clock::now();
    const ProgramResult r = RunProgram(
        scratch, RunArguments(kind, profile, scratch.PathOf("out"), scratch.PathOf("elsewhere")),
        "timeout 20");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.status, 1) << (socket ? "socket: " : "FIFO: ") << r.err;
    EXPECT_LT(seconds, 5.0);
    EXPECT_NE(r.err.find(target + ": not a regular file"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("N* on"), std::string::npos) << "refused only after the sweep: " << r.err;
  }
}

// A device is no output either: the bytes would be lost and the run would say it saved.
TEST(SpecialOutputs, ADeviceIsRefusedBeforeTheSweep) {
  ScratchDir scratch;
  const std::string profile = scratch.Write("p.txt", BytesOf(ExamplePath("sphere_100m.txt")));
  for (const char* option : {"--csv", "--json", "--netcdf"}) {
    const ProgramResult r = RunProgram(scratch, {profile, "--grid-name", scratch.PathOf("g.grd"),
                                                 option, "/dev/null"});
    EXPECT_EQ(r.status, 1) << option;
    EXPECT_NE(r.err.find("/dev/null: not a regular file"), std::string::npos) << r.err;
  }
}

// A folder 25 names of 200 bytes below `root` (a path of over 5000 bytes), made one name
// at a time as no whole path that long can be given to the system.
std::string MakeDeepFolder(const fs::path& root) {
  const std::string name(200, 'd');
  int folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::string path = root.string();
  for (int i = 0; i < 25 && folder >= 0; ++i) {
    ::mkdirat(folder, name.c_str(), 0755);
    const int next = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(folder);
    folder = next;
    path += "/" + name;
  }
  if (folder >= 0) ::close(folder);
  return path;
}

// The size of the file at a long `path`, reached one name at a time; -1 when it is not there.
long long SizeWalking(const std::string& path) {
  int folder = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::size_t at = 1;
  for (std::size_t slash; folder >= 0 && (slash = path.find('/', at)) != std::string::npos; at = slash + 1) {
    const int next = ::openat(folder, path.substr(at, slash - at).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(folder);
    folder = next;
  }
  struct stat info {};
  const bool found = folder >= 0 && ::fstatat(folder, path.substr(at).c_str(), &info, 0) == 0;
  if (folder >= 0) ::close(folder);
  return found ? static_cast<long long>(info.st_size) : -1;
}

// Regression: with a path of 5076 bytes the grids, tables, JSON and netCDF were written,
// the pictures and figures refused as "File name too long".
TEST_P(EveryOutputKind, WritesUnderAPathLongerThanTheSystemTakesWhole) {
  const OutputKind& kind = GetParam();
  ScratchDir scratch;
  fs::create_directory(scratch.PathOf("elsewhere"));
  const std::string deep = MakeDeepFolder(scratch.root());
  ASSERT_GT(deep.size(), 5000u);
  const std::string profile = scratch.Write("p.txt", BytesOf(ExamplePath("sphere_100m.txt")));
  // Its pictures and figures into a folder the run makes there.
  const std::string folder = kind.draws ? deep + "/made" : deep;
  const ProgramResult r =
      RunProgram(scratch, RunArguments(kind, profile, folder, scratch.PathOf("elsewhere")),
                 PrefixFor(kind));
  EXPECT_EQ(r.status, 0) << r.err.substr(r.err.size() > 300 ? r.err.size() - 300 : 0);
  EXPECT_GT(SizeWalking(folder + "/" + kind.firstFile), 0);
}

// A survey's --out-dir of that length is made, locked and written alike.
TEST(LongPaths, ASurveyWritesIntoAnOutDirLongerThanTheSystemTakesWhole) {
  ScratchDir scratch;
  const std::string deep = MakeDeepFolder(scratch.root());
  const std::string a = scratch.Write("a.txt", BytesOf(ExamplePath("sphere_100m.txt")));
  const std::string b = scratch.Write("b.txt", BytesOf(ExamplePath("cylinder_100m.txt")));
  const ProgramResult r =
      RunProgram(scratch, {a, b, "--n2", "10", "--netcdf", "auto", "--out-dir", deep + "/survey"});
  EXPECT_EQ(r.status, 0) << r.err.substr(r.err.size() > 300 ? r.err.size() - 300 : 0);
  for (const char* name : {"a.csv", "a.nc", "a_0075.grd", "b.csv", "b.nc", "b_0075.grd"}) {
    EXPECT_GT(SizeWalking(deep + "/survey/" + name), 0) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryOutputKind, testing::ValuesIn(kOutputKinds),
                         [](const testing::TestParamInfo<OutputKind>& tested) {
                           return std::string(tested.param.name);
                         });

}  // namespace
}  // namespace quilmar
