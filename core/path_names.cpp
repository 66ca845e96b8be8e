// The extension rule of file names, shared by every place that cuts or replaces one.
#include "core/path_names.h"

namespace quilmar {

namespace {

// Where the extension starts, or npos: the last of '.', '\\', ':' and '/' when it is a '.'.
std::size_t ExtensionStart(std::string_view path) {
  const std::size_t last = path.find_last_of(".\\:/");
  if (last == std::string_view::npos || path[last] != '.') return std::string_view::npos;
  return last;
}

}  // namespace

std::string RemoveExtension(std::string_view path) {
  return std::string(path.substr(0, ExtensionStart(path)));
}

std::string ReplaceExtension(std::string_view path, std::string_view newExtension) {
  std::string result = RemoveExtension(path);
  result.append(newExtension);
  return result;
}

}  // namespace quilmar
