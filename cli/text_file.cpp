// Whole text files, replaced only when complete.
#include "cli/text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/messages.h"
#include "core/replacing_file.h"

namespace quilmar {

// Opens, writes and commits in one chain, so the first failure skips the rest, then words the
// reason from the file's own error, errno or a fixed text.
bool WriteTextFile(const std::string& path, const std::string& text, std::string& error) {
  // Cleared first, so an error number left by an earlier call cannot pass for this failure's
  // reason.
  errno = 0;
  ReplacingFile file;
  const bool written = file.Open(path) &&
                       std::fwrite(text.data(), 1, text.size(), file.Stream()) == text.size() &&
                       file.Commit();
  if (!written) {
    const int reason = file.Error() != 0 ? file.Error() : errno;
    error = path + ": " +
            (reason != 0 ? std::string(std::strerror(reason)) : std::string(msg::kCannotBeWritten));
  }
  return written;
}

}  // namespace quilmar
