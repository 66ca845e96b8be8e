// Writing bytes made in memory (a picture, a figure, a table) as a whole file, through
// the one safe writer: the old file stays whole until the new one is complete and synced.
#pragma once

#include <string>
#include <string_view>

namespace quilmar {

// 0 when `bytes` replaced (or became) the file at `path`; else the errno of the failure,
// and the file at `path` is as it was.
int WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace quilmar
