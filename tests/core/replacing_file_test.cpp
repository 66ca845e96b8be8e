// Replacing a file whole: the old bytes survive every failure, and what is not a plain
// file is never replaced by one.
#include "core/replacing_file.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"
#include "tests/support/temporary_ways.h"

namespace quilmar {
namespace {

using testing_support::BytesOf;
using testing_support::ScratchDir;

std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// Opens the file for replacing, writes part of its new content and gives up.
void AbandonAWrite(const std::string& path) {
  ReplacingFile file;
  ASSERT_TRUE(file.Open(path));
  std::fputs("half a grid", file.Stream());
}

bool WriteAndCommit(ReplacingFile& file, const std::string& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) == bytes.size() &&
         file.Commit();
}

TEST(ReplacingFile, CommitReplacesTheOldFileAndKeepsItsMode) {
  ScratchDir dir;
  const std::string path = dir.Write("settings.cfg", "old bytes, longer than the new");
  std::filesystem::permissions(path, std::filesystem::perms(0640));
  ReplacingFile file;
  ASSERT_TRUE(file.Open(path));
  EXPECT_EQ(BytesOf(path), "old bytes, longer than the new") << "nothing changes before Commit";
  ASSERT_TRUE(WriteAndCommit(file, "new"));
  EXPECT_EQ(BytesOf(path), "new");
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
  EXPECT_EQ(NamesIn(dir.root()), std::vector<std::string>{"settings.cfg"});
}

TEST(ReplacingFile, AbandonedWriteLeavesTheOldFileAndNoTemporary) {
  ScratchDir dir;
  const std::string path = dir.Write("line_0012.grd", "earlier grid");
  AbandonAWrite(path);
  EXPECT_EQ(BytesOf(path), "earlier grid");
  EXPECT_EQ(NamesIn(dir.root()), std::vector<std::string>{"line_0012.grd"});
}

TEST(ReplacingFile, RefusesAFolderAndAMissingFolder) {
  ScratchDir dir;
  ReplacingFile file;
  EXPECT_FALSE(file.Open(dir.root().string()));
  EXPECT_FALSE(file.Open(dir.PathOf("absent/line.grd")));
  EXPECT_TRUE(NamesIn(dir.root()).empty());
}

// The two ways of making the new file: nameless (O_TMPFILE) and, where the file system
// has none, a named temporary. Both must keep every promise.
class BothWays : public testing_support::BothTemporaryWays {};
INSTANTIATE_TEST_SUITE_P(Ways, BothWays, testing::Values(false, true),
                         testing_support::TemporaryWayName);

TEST_P(BothWays, ReplacesWholeAndLeavesOnlyTheTarget) {
  ScratchDir dir;
  const std::string path = dir.Write("line_0012.grd", "earlier grid");
  AbandonAWrite(path);
  EXPECT_EQ(BytesOf(path), "earlier grid");
  ReplacingFile file;
  ASSERT_TRUE(file.Open(path));
  ASSERT_TRUE(WriteAndCommit(file, "new grid"));
  EXPECT_EQ(file.Error(), 0);
  EXPECT_EQ(BytesOf(path), "new grid");
  EXPECT_EQ(NamesIn(dir.root()), std::vector<std::string>{"line_0012.grd"});
}

// Names of 245 to 255 bytes are legal; the temporary name beside them must be too.
TEST_P(BothWays, SavesUnderTheLongestLegalName) {
  ScratchDir dir;
  const std::string name = std::string(251, 'g') + ".grd";
  ASSERT_EQ(name.size(), 255u);
  for (const char* bytes : {"first", "second"}) {  // new, then replacing
    ReplacingFile file;
    ASSERT_TRUE(file.Open(dir.PathOf(name))) << std::strerror(file.Error());
    ASSERT_TRUE(WriteAndCommit(file, bytes));
    EXPECT_EQ(BytesOf(dir.PathOf(name)), bytes);
  }
  EXPECT_EQ(NamesIn(dir.root()), std::vector<std::string>{name});
}

// What a killed save leaves (a name of the temporary pattern) is removed by the next save
// of the same target; a save in progress (its file locked), another target's leftover
// and a link of that pattern are not touched.
TEST_P(BothWays, NextSaveRemovesLeftoversOfItsTargetOnly) {
  ScratchDir dir;
  const std::string target = dir.Write("line.grd", "old");
  const std::string prefix = TemporaryNamePrefix("line.grd");
  ASSERT_EQ(prefix.size() + 6, kTemporaryNameLength);
  const std::string stale = dir.Write(prefix + "stale1", "left by a killed save");
  const std::string live = dir.Write(prefix + "live01", "being written");
  const std::string other = dir.Write(TemporaryNamePrefix("other.grd") + "stale1", "other");
  std::filesystem::create_symlink(target, dir.PathOf(prefix + "link01"));
  const int liveFd = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(liveFd, 0);
  ASSERT_EQ(::flock(liveFd, LOCK_EX), 0);

  ReplacingFile file;
  ASSERT_TRUE(file.Open(target));
  ASSERT_TRUE(WriteAndCommit(file, "new"));
  ::close(liveFd);

  std::vector<std::string> names = NamesIn(dir.root());
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected = {"line.grd", prefix + "link01", prefix + "live01",
                                       TemporaryNamePrefix("other.grd") + "stale1"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  EXPECT_EQ(BytesOf(target), "new");
}

// A file system that takes no new file (here: a folder made read-only for a user without
// privileges, or when the tests run unprivileged) refuses the save and carries the
// reason; the old file, writable itself, is not written in place.
TEST(ReplacingFile, RefusesAReadOnlyFolderWithItsReasonAndKeepsTheWritableOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder (tests/hardening covers it)";
  ScratchDir dir;
  const std::string path = dir.Write("line.grd", "old grid");
  std::filesystem::permissions(path, std::filesystem::perms(0666));
  std::filesystem::permissions(dir.root(), std::filesystem::perms(0555));
  ReplacingFile file;
  EXPECT_FALSE(file.Open(path));
  EXPECT_EQ(file.Error(), EACCES);
  EXPECT_EQ(BytesOf(path), "old grid");
}

TEST(ReplacingFile, CarriesTheReasonOfARefusal) {
  ScratchDir dir;
  struct Case {
    std::string path;
    int error;
  };
  const std::string file = dir.Write("plain", "x");
  for (const Case& c : {Case{dir.PathOf("absent/line.grd"), ENOENT},
                        Case{dir.root().string(), EISDIR}, Case{dir.root().string() + "/", EISDIR},
                        Case{file + "/line.grd", ENOTDIR}, Case{"", ENOENT}}) {
    ReplacingFile replacing;
    EXPECT_FALSE(replacing.Open(c.path)) << c.path;
    EXPECT_EQ(replacing.Error(), c.error) << c.path << ": " << std::strerror(replacing.Error());
  }
}

// A pipe reached through its descriptor's link in /proc is written as it is; a file with
// no name (a memfd) cannot be replaced, and nothing is made under the link's text.
TEST(ReplacingFile, DescriptorLinksInProc) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  {
    ReplacingFile file;
    ASSERT_TRUE(file.Open("/proc/self/fd/" + std::to_string(ends[1]))) << std::strerror(file.Error());
    EXPECT_TRUE(WriteAndCommit(file, "table"));
  }
  ::close(ends[1]);
  char got[16] = {};
  EXPECT_EQ(::read(ends[0], got, sizeof got), 5);
  EXPECT_STREQ(got, "table");
  ::close(ends[0]);

  const int memory = ::memfd_create("quilmar-test-unnamed", MFD_CLOEXEC);
  ASSERT_GE(memory, 0);
  ReplacingFile file;
  EXPECT_FALSE(file.Open("/proc/self/fd/" + std::to_string(memory)));
  EXPECT_EQ(file.Error(), ENOENT);
  ::close(memory);
  EXPECT_FALSE(std::filesystem::exists("/memfd:quilmar-test-unnamed (deleted)"));
}

// Links in a shared folder follow the kernel's rule for them: in a sticky folder that
// everyone may write, only a link of the folder's owner or of the user saving is followed.
// A link planted there by another user must not make the save replace a file elsewhere.
struct LinkCase {
  const char* name;
  mode_t folderMode;
  bool linkOfAnotherUser;
  bool folderLink;  // the planted link stands for a folder on the way, not the file
  bool followed;
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class LinkRule : public testing::TestWithParam<LinkCase> {};

TEST_P(LinkRule, FollowsOrRefusesAndKeepsTheLink) {
  const LinkCase& c = GetParam();
  constexpr uid_t kNobody = 65534;
  if (c.linkOfAnotherUser && ::geteuid() != 0) GTEST_SKIP() << "only root can own a link for another user";
  ScratchDir dir;
  std::filesystem::create_directory(dir.PathOf("shared"));
  std::filesystem::create_directory(dir.PathOf("elsewhere"));
  ASSERT_EQ(::chmod(dir.PathOf("shared").c_str(), c.folderMode), 0);
  const std::string victim = dir.Write("elsewhere/line.grd", "a file the link points at");
  const std::string link = c.folderLink ? dir.PathOf("shared/out") : dir.PathOf("shared/line.grd");
  std::filesystem::create_symlink(c.folderLink ? dir.PathOf("elsewhere") : victim, link);
  if (c.linkOfAnotherUser) {
    ASSERT_EQ(::lchown(link.c_str(), kNobody, kNobody), 0);
  }

  ReplacingFile file;
  const std::string path = c.folderLink ? link + "/line.grd" : link;
  const bool opened = file.Open(path);
  EXPECT_EQ(opened, c.followed) << std::strerror(file.Error());
  if (opened) {
    ASSERT_TRUE(WriteAndCommit(file, "grid bytes"));
  } else {
    EXPECT_EQ(file.Error(), EACCES);
  }
  EXPECT_EQ(BytesOf(victim), c.followed ? "grid bytes" : "a file the link points at");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(NamesIn(dir.PathOf("shared")).size(), 1u) << "only the link";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkRule,
    testing::Values(LinkCase{"AnotherUsersLinkInStickyWorldWritableFolder", 01777, true, false, false},
                    LinkCase{"AnotherUsersFolderLinkThere", 01777, true, true, false},
                    LinkCase{"OwnLinkThere", 01777, false, false, true},
                    LinkCase{"AnotherUsersLinkInWorldWritableFolderWithoutStickyBit", 0777, true,
                             false, true},
                    LinkCase{"AnotherUsersLinkInStickyFolderOnlyItsGroupWrites", 01775, true,
                             false, true},
                    LinkCase{"AnotherUsersLinkInPlainFolder", 0755, true, true, true}),
    [](const testing::TestParamInfo<LinkCase>& tested) { return std::string(tested.param.name); });

// A link to a missing file makes the file where the link points; a chain of links is
// followed to its end; a loop is refused.
TEST(ReplacingFile, DanglingChainedAndLoopingLinks) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.PathOf("grids"));
  std::filesystem::create_symlink("grids/new.grd", dir.PathOf("dangling"));
  std::filesystem::create_symlink("dangling", dir.PathOf("chain"));
  ReplacingFile file;
  ASSERT_TRUE(file.Open(dir.PathOf("chain"))) << std::strerror(file.Error());
  ASSERT_TRUE(WriteAndCommit(file, "grid"));
  EXPECT_EQ(BytesOf(dir.PathOf("grids/new.grd")), "grid");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.PathOf("dangling")));

  std::filesystem::create_symlink("loop_b", dir.PathOf("loop_a"));
  std::filesystem::create_symlink("loop_a", dir.PathOf("loop_b"));
  ReplacingFile looping;
  EXPECT_FALSE(looping.Open(dir.PathOf("loop_a")));
  EXPECT_EQ(looping.Error(), ELOOP);
}

// Regression guard: renaming over a device would put a plain file in its place (root may
// write into /dev), so a device is written in place and stays a device.
TEST(ReplacingFile, WritesADeviceInPlace) {
  ReplacingFile file;
  ASSERT_TRUE(file.Open("/dev/null"));
  EXPECT_TRUE(WriteAndCommit(file, "discarded"));
  struct stat info {};
  ASSERT_EQ(::stat("/dev/null", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// Regression: a pipe with no reader held the save (and the program) for ever at its open.
TEST(ReplacingFile, RefusesAPipeWithoutReaderAtOnce) {
  ScratchDir dir;
  const std::string fifo = dir.PathOf("line.grd");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ReplacingFile file;
  EXPECT_FALSE(file.Open(fifo));
  EXPECT_EQ(file.Error(), ENXIO);
}

}  // namespace
}  // namespace quilmar
