// The folder a file dialog comes back to: taken from the confirmed path, used only when
// the field names no folder of its own.
#include "app/dialog_folder.h"

#include <gtest/gtest.h>

namespace quilmar {
namespace {

TEST(DialogFolder, FolderOfAPath) {
  const struct {
    const char* path;
    const char* folder;
  } cases[] = {
      {"/data/line.txt", "/data"}, {"/line.txt", "/"}, {"line.txt", ""},
      {"/a b/c.d/line", "/a b/c.d"}, {"", ""}, {"/data/", "/data"},
  };
  for (const auto& c : cases) EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
}

TEST(DialogFolder, ProposedName) {
  const struct {
    const char* field;
    const char* lastFolder;
    const char* proposed;
  } cases[] = {
      {"line8", "/grids/north", "/grids/north/line8"},  // a bare name goes into the folder
      {"", "/surveys", "/surveys/"},                     // an empty field opens the folder
      {"line8", "/", "/line8"},
      {"/elsewhere/a.txt", "/surveys", "/elsewhere/a.txt"},  // the field's own folder wins
      {"sub/a.txt", "/surveys", "sub/a.txt"},                // relative, as the field says
      {"line8", "", "line8"},                                // nothing remembered yet
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProposedInFolder(c.field, c.lastFolder), c.proposed) << c.field << " in " << c.lastFolder;
  }
}

}  // namespace
}  // namespace quilmar
