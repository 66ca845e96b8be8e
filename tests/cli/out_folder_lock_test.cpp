// Two runs never write into one --out-dir at once: the second is refused while the first
// holds the folder's lock, and runs once it is released.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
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

// Regression: 8 surveys into one folder left whole files, but most profiles' outputs came
// from different surveys, without a word.
TEST(OutFolderLock, ARunIntoAFolderAnotherRunHoldsIsRefusedUntilItEnds) {
  ScratchDir scratch;
  const std::string a = scratch.Write("a.txt", BytesOf(ExamplePath("sphere_100m.txt")));
  const std::string b = scratch.Write("b.txt", BytesOf(ExamplePath("cylinder_100m.txt")));
  const std::string folder = scratch.PathOf("survey");
  fs::create_directory(folder);
  const std::vector<std::vector<std::string>> runs{{a, b, "--n2", "10", "--out-dir", folder},
                                                   {a, "--n2", "10", "--out-dir", folder}};
  // The other run: a lock of its own on the folder.
  const int other = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  for (const auto& arguments : runs) {
    const BatchResult r = RunBatchCommand(arguments);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("another run is writing into the folder " + folder), std::string::npos)
        << r.err;
    EXPECT_TRUE(fs::is_empty(folder));
  }
  ::close(other);
  for (const auto& arguments : runs) {
    const BatchResult r = RunBatchCommand(arguments);
    EXPECT_EQ(r.status, 0) << r.err;
  }
  EXPECT_TRUE(fs::exists(folder + "/b.csv"));
}

}  // namespace
}  // namespace quilmar
