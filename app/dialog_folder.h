// The folder a file dialog opens in: the one of the field's path, or else the one the
// same dialog was last confirmed in during this run.
#pragma once

#include <string>
#include <string_view>

namespace quilmar {

// The path up to its last '/', without it ("/data" of "/data/line.txt", "/" of
// "/line.txt"); empty for a name without a folder.
std::string FolderOf(std::string_view path);

// The name to propose: `fieldText` as it is when it names a folder or no folder is
// remembered; else the name inside `lastFolder`.
std::string ProposedInFolder(std::string_view fieldText, std::string_view lastFolder);

}  // namespace quilmar
