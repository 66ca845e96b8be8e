// Writing a whole text file for the batch tool (the tables, the JSON document).
#pragma once

#include <string>

namespace quilmar {

// Writes `text` to `path` so that an existing file is replaced only by a complete one (a
// link keeps pointing at the new file, a device is written in place). False with `error`
// naming the path and the reason when it could not.
bool WriteTextFile(const std::string& path, const std::string& text, std::string& error);

}  // namespace quilmar
