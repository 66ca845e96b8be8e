// Remembered dialog folders.
#include "app/dialog_folder.h"

namespace quilmar {

// Plain text work on '/' paths: the folder cut from one path can later be put before a bare name.
std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

std::string ProposedInFolder(std::string_view fieldText, std::string_view lastFolder) {
  if (lastFolder.empty() || fieldText.find('/') != std::string_view::npos) {
    return std::string(fieldText);
  }
  std::string proposed(lastFolder);
  // The root already ends in its separator: "/" and "a.grd" give "/a.grd".
  if (proposed.back() != '/') proposed += '/';
  return proposed += fieldText;
}

}  // namespace quilmar
