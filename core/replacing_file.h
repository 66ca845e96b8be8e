// Writing a file so that a failure never costs the file it replaces.
//
// The bytes go to a temporary file beside the target, which is synced and renamed over
// the target only when everything was written; on failure it is removed and the old
// file stays whole. A target that is not a regular file (a device such as /dev/full) is
// written in place, as renaming over it would replace the device itself; so is a
// writable file in a folder where no new file can be made. A symbolic link is followed,
// so the file it names is replaced and the link stays.
#pragma once

#include <cstdio>
#include <string>

namespace quilmar {

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile();  // abandons an uncommitted write
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // False when the target cannot be written: its folder is missing or read-only, or the
  // target itself is read-only or a folder.
  bool Open(const std::string& path);
  std::FILE* Stream() const { return stream_; }
  // Flushes, syncs, closes and moves the new bytes into place. False on any failure; the
  // target is then as it was (for a device: as far as it took the bytes).
  bool Commit();

 private:
  void Abandon();

  std::FILE* stream_ = nullptr;
  std::string target_;
  std::string temporary_;  // empty when writing in place
};

}  // namespace quilmar
