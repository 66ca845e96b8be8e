// One open, one write of every byte, one commit; the first failure's errno is kept.
#include "core/whole_file_write.h"

#include <cerrno>
#include <cstdio>

#include "core/replacing_file.h"

namespace quilmar {

int WriteWholeFile(const std::string& path, std::string_view bytes) {
  ReplacingFile file;
  errno = 0;
  if (!file.Open(path)) return file.Error();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size()) {
    return errno != 0 ? errno : EIO;  // abandoned with `file`
  }
  return file.Commit() ? 0 : file.Error();
}

}  // namespace quilmar
