// The one rule for a file name's extension.
//
// The extension is the text from the last '.' on, when that '.' comes after every
// folder or drive separator ('\\', ':' and, on Linux, '/'); so "/data/run.a/line"
// has no extension.
#pragma once

#include <string>
#include <string_view>

namespace quilmar {

// The path without its extension; the whole path when it has none.
std::string RemoveExtension(std::string_view path);

// The path with its extension replaced by newExtension (given with its dot, ".grd"),
// or with newExtension appended when it has none.
std::string ReplaceExtension(std::string_view path, std::string_view newExtension);

}  // namespace quilmar
