// Replacing a file whole: the old bytes survive every failure, and what is not a plain
// file is never replaced by one.
#include "core/replacing_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace quilmar {
namespace {

using testing_support::ScratchDir;

std::string BytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> NamesIn(const ScratchDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.root())) {
    names.push_back(entry.path().filename().string());
  }
  return names;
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
  EXPECT_EQ(NamesIn(dir), std::vector<std::string>{"settings.cfg"});
}

TEST(ReplacingFile, AbandonedWriteLeavesTheOldFileAndNoTemporary) {
  ScratchDir dir;
  const std::string path = dir.Write("line_0012.grd", "earlier grid");
  {
    ReplacingFile file;
    ASSERT_TRUE(file.Open(path));
    std::fputs("half a grid", file.Stream());
  }
  EXPECT_EQ(BytesOf(path), "earlier grid");
  EXPECT_EQ(NamesIn(dir), std::vector<std::string>{"line_0012.grd"});
}

TEST(ReplacingFile, RefusesAFolderAndAMissingFolder) {
  ScratchDir dir;
  ReplacingFile file;
  EXPECT_FALSE(file.Open(dir.root().string()));
  EXPECT_FALSE(file.Open(dir.PathOf("absent/line.grd")));
  EXPECT_TRUE(NamesIn(dir).empty());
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

}  // namespace
}  // namespace quilmar
