// The grid file format: the exact bytes written, the three outcomes of a write, and the
// reader's refusal of every malformed file.
#include "gridfile/surfer_grid.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <bit>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "session/tng_session.h"
#include "tests/support/scratch_dir.h"

namespace quilmar {
namespace {

using testing_support::ScratchDir;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

SurferGridHeader HeaderOf(int16_t nx, int16_t ny) {
  SurferGridHeader h{};
  std::memcpy(h.id, "DSBB", 4);
  h.nx = nx;
  h.ny = ny;
  h.xlo = 0.0;
  h.xhi = 200.0;
  h.ylo = -50.0;
  h.yhi = -5.0;
  h.zlo = 0.25;
  h.zhi = 3.5;
  return h;
}

// Row r, column c holds 10 r + c, so that any transposition or shift shows.
void CountingRows(int32_t r, float* row, int32_t nx) {
  for (int32_t c = 0; c < nx; ++c) row[c] = static_cast<float>(10 * r + c);
}

TEST(WriteSurferGrid, ThreeByTwoIsExactlyEightyBytes) {
  ScratchDir dir;
  const std::string path = dir.PathOf("small.grd");
  SurferGridHeader header = HeaderOf(3, 2);
  header.zlo = 1e38;  // an all-blank section keeps the start values of its tracking
  header.zhi = -1e38;
  const auto rows = [](int32_t r, float* row) {
    CountingRows(r, row, 3);
    if (r == 1) row[2] = static_cast<float>(kBlankValue);
  };
  ASSERT_EQ(WriteSurferGrid(path, header, rows).kind, GridWriteKind::Written);

  const std::string bytes = FileBytes(path);
  ASSERT_EQ(bytes.size(), 80u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x44\x53\x42\x42\x03\x00\x02\x00", 8));
  double xhi = 0.0;
  double zlo = 0.0;
  double zhi = 0.0;
  std::memcpy(&xhi, bytes.data() + 16, 8);
  std::memcpy(&zlo, bytes.data() + 40, 8);
  std::memcpy(&zhi, bytes.data() + 48, 8);
  EXPECT_EQ(xhi, 200.0);
  EXPECT_EQ(zlo, 1e38);
  EXPECT_EQ(zhi, -1e38);
  // Row 0 first, x fastest; the blank keeps its exact bit pattern.
  uint32_t cells[6];
  std::memcpy(cells, bytes.data() + 56, sizeof cells);
  const uint32_t expected[6] = {std::bit_cast<uint32_t>(0.0f),  std::bit_cast<uint32_t>(1.0f),
                                std::bit_cast<uint32_t>(2.0f),  std::bit_cast<uint32_t>(10.0f),
                                std::bit_cast<uint32_t>(11.0f), 0x7EFFFFEEu};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(cells[i], expected[i]) << "cell " << i;

  SurferGrid back;
  std::string error;
  ASSERT_TRUE(ReadSurferGrid(path, back, error)) << error;
  EXPECT_EQ(std::memcmp(&back.header, &header, sizeof header), 0);
  const std::vector<float> values = {0, 1, 2, 10, 11, static_cast<float>(kBlankValue)};
  EXPECT_EQ(back.values, values);
}

TEST(WriteSurferGrid, ReusesOneRowBufferAndAsksForRowsInOrder) {
  ScratchDir dir;
  std::vector<int32_t> asked;
  std::vector<const float*> buffers;
  const auto rows = [&](int32_t r, float* row) {
    asked.push_back(r);
    buffers.push_back(row);
    CountingRows(r, row, 4);
  };
  ASSERT_EQ(WriteSurferGrid(dir.PathOf("g.grd"), HeaderOf(4, 5), rows).kind,
            GridWriteKind::Written);
  EXPECT_EQ(asked, (std::vector<int32_t>{0, 1, 2, 3, 4}));
  for (const float* b : buffers) EXPECT_EQ(b, buffers.front());
}

TEST(WriteSurferGrid, ReplacesAnExistingLongerFile) {
  ScratchDir dir;
  const std::string path = dir.Write("old.grd", std::string(5000, 'x'));
  ASSERT_EQ(
      WriteSurferGrid(path, HeaderOf(2, 2), [](int32_t r, float* row) { CountingRows(r, row, 2); })
          .kind,
      GridWriteKind::Written);
  EXPECT_EQ(std::filesystem::file_size(path), 56u + 16u);
}

TEST(WriteSurferGrid, MissingFolderIsOpenFailedAndCreatesNothing) {
  ScratchDir dir;
  const std::string path = dir.PathOf("no/such/folder/g.grd");
  bool asked = false;
  EXPECT_EQ(WriteSurferGrid(path, HeaderOf(3, 2), [&](int32_t, float*) { asked = true; }).kind,
            GridWriteKind::OpenFailed);
  EXPECT_FALSE(asked);
  EXPECT_FALSE(std::filesystem::exists(dir.PathOf("no")));
}

// Regression: buffered writes to a full device all "succeed" and fail only at the close;
// that must not be reported as a written grid.
TEST(WriteSurferGrid, FullDeviceIsRowWriteFailed) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  for (const int16_t nx : {int16_t{3}, int16_t{5000}}) {
    EXPECT_EQ(WriteSurferGrid("/dev/full", HeaderOf(nx, 2),
                              [nx](int32_t r, float* row) { CountingRows(r, row, nx); })
                  .kind,
              GridWriteKind::RowWriteFailed)
        << "nx " << nx;
  }
}

// Regression: a write cut short (here by a file size limit in the third row) used to leave
// the rows written so far in place of the grid saved before under the same name. The path
// now holds exactly what it held before, and no temporary file is left behind.
struct CutWriteCase {
  const char* name;
  bool earlierGrid;  // a grid was saved at the path before
};
void PrintTo(const CutWriteCase& c, std::ostream* os) { *os << c.name; }

class CutWrite : public testing::TestWithParam<CutWriteCase> {};

TEST_P(CutWrite, KeepsWhatThePathHeld) {
  ScratchDir dir;
  const std::string path = dir.PathOf("line_0012.grd");
  const std::string earlier = "an earlier grid";
  if (GetParam().earlierGrid) dir.Write("line_0012.grd", earlier);

  constexpr int16_t kNx = 2000;  // 8000-byte rows, larger than the stream's buffer
  const rlim_t limit = 56 + 2 * 4 * kNx + 100;
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  if (saved.rlim_cur != RLIM_INFINITY && saved.rlim_cur < limit) GTEST_SKIP() << "file size limited";
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit lowered = saved;
  lowered.rlim_cur = limit;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
  int32_t rowsAsked = 0;
  const GridWriteOutcome result =
      WriteSurferGrid(path, HeaderOf(kNx, 6), [&](int32_t r, float* row) {
        ++rowsAsked;
        CountingRows(r, row, kNx);
      });
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(result.kind, GridWriteKind::RowWriteFailed);
  EXPECT_LT(rowsAsked, 6);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.root())) {
    left.push_back(entry.path().filename().string());
  }
  if (GetParam().earlierGrid) {
    EXPECT_EQ(left, std::vector<std::string>{"line_0012.grd"});
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), earlier);
  } else {
    EXPECT_TRUE(left.empty()) << left.front();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CutWrite,
                         testing::Values(CutWriteCase{"NewFile", false},
                                         CutWriteCase{"OverEarlierGrid", true}),
                         [](const testing::TestParamInfo<CutWriteCase>& tested) {
                           return std::string(tested.param.name);
                         });

// A symbolic link to a grid stays a link: the grid it names is replaced.
TEST(WriteSurferGrid, ReplacesTheFileALinkNames) {
  ScratchDir dir;
  const std::string real = dir.Write("real.grd", "old");
  const std::string link = dir.PathOf("link.grd");
  std::filesystem::create_symlink(real, link);
  ASSERT_EQ(
      WriteSurferGrid(link, HeaderOf(3, 2), [](int32_t r, float* row) { CountingRows(r, row, 3); })
          .kind,
      GridWriteKind::Written);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(std::filesystem::file_size(real), 80u);
}

// ---------------------------------------------------------------------------------------
// The reader refuses every malformed file and says which and why.

std::string HeaderBytes(int16_t nx, int16_t ny) {
  const SurferGridHeader h = HeaderOf(nx, ny);
  return std::string(reinterpret_cast<const char*>(&h), sizeof h);
}

struct RefusalCase {
  const char* name;
  std::string bytes;   // written to the file; ignored when `path` is given
  const char* defect;  // a phrase the message must hold
  bool directory = false;
  bool missing = false;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class ReadSurferGridRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(ReadSurferGridRefusals, NamesTheFileAndTheDefect) {
  const RefusalCase& c = GetParam();
  ScratchDir dir;
  std::string path = dir.PathOf("bad.grd");
  if (c.directory) {
    std::filesystem::create_directory(path);
  } else if (!c.missing) {
    dir.Write("bad.grd", c.bytes);
  }
  SurferGrid grid;
  grid.values = {42.0f};
  std::string error;
  EXPECT_FALSE(ReadSurferGrid(path, grid, error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_NE(error.find(c.defect), std::string::npos) << error;
  EXPECT_EQ(grid.values, std::vector<float>{42.0f}) << "a refused file changes nothing";
}

const std::string kSixCells(24, '\0');

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadSurferGridRefusals,
    testing::Values(
        RefusalCase{"Empty", "", "does not begin with \"DSBB\""},
        RefusalCase{"OtherFormat", "DSAA 3 2\n0 1\n", "does not begin with \"DSBB\""},
        RefusalCase{"WrongIdFullSize", "DSRB" + HeaderBytes(3, 2).substr(4) + kSixCells,
                    "does not begin with \"DSBB\""},
        RefusalCase{"ShorterThanHeader", HeaderBytes(3, 2).substr(0, 30), "shorter than its"},
        RefusalCase{"NoColumns", HeaderBytes(0, 2), "at least 1"},
        RefusalCase{"NegativeRows", HeaderBytes(3, -1), "at least 1"},
        RefusalCase{"OneCellShort", HeaderBytes(3, 2) + kSixCells.substr(4), "needs 80"},
        RefusalCase{"OneByteTooMany", HeaderBytes(3, 2) + kSixCells + "x", "needs 80"},
        RefusalCase{"HeaderOnly", HeaderBytes(3, 2), "needs 80"},
        RefusalCase{"Directory", "", "Cannot read", true},
        RefusalCase{"Missing", "", "Cannot open", false, true}),
    [](const testing::TestParamInfo<RefusalCase>& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace quilmar
