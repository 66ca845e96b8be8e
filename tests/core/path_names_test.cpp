// The extension rule: only the last extension goes, and a dot inside a folder name (after
// which a '\\', ':' or '/' follows) is no extension.
#include "core/path_names.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace quilmar {
namespace {

struct PathCase {
  const char* name;
  const char* path;
  const char* withoutExtension;
  const char* asGrid;  // ReplaceExtension(path, ".grd")
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class PathNamesTable : public testing::TestWithParam<PathCase> {};

TEST_P(PathNamesTable, CutsOnlyARealExtension) {
  const PathCase& c = GetParam();
  EXPECT_EQ(RemoveExtension(c.path), c.withoutExtension);
  EXPECT_EQ(ReplaceExtension(c.path, ".grd"), c.asGrid);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathNamesTable,
    testing::Values(
        PathCase{"WindowsPath", "C:\\grids\\line1.dat", "C:\\grids\\line1", "C:\\grids\\line1.grd"},
        PathCase{"WindowsNoExtension", "C:\\grids\\line1", "C:\\grids\\line1",
                 "C:\\grids\\line1.grd"},
        PathCase{"WindowsDotInFolder", "C:\\run.a\\line", "C:\\run.a\\line",
                 "C:\\run.a\\line.grd"},
        PathCase{"DriveOnly", "C:line", "C:line", "C:line.grd"},
        PathCase{"DotBeforeDrive", "a.b:line", "a.b:line", "a.b:line.grd"},
        PathCase{"TwoExtensions", "line1.dat.grd", "line1.dat", "line1.dat.grd"},
        PathCase{"LinuxPath", "/data/run/line.txt", "/data/run/line", "/data/run/line.grd"},
        // Regression: with only '\\' and ':' as separators this lost "a/line".
        PathCase{"LinuxDotInFolder", "/data/run.a/line", "/data/run.a/line",
                 "/data/run.a/line.grd"},
        PathCase{"HiddenFileIsAllExtension", "/home/u/.profile", "/home/u/", "/home/u/.grd"},
        PathCase{"TrailingDot", "line.", "line", "line.grd"},
        PathCase{"Empty", "", "", ".grd"}),
    [](const testing::TestParamInfo<PathCase>& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace quilmar
