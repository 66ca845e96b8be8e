// Whole text files, replaced only when complete.
#include "cli/text_file.h"

#include <cstring>

#include "core/whole_file_write.h"

namespace quilmar {

bool WriteTextFile(const std::string& path, const std::string& text, std::string& error) {
  const int reason = WriteWholeFile(path, text);
  if (reason != 0) error = path + ": " + std::strerror(reason);
  return reason == 0;
}

}  // namespace quilmar
