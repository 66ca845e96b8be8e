// Writing a file so that a failure, a full disk or a killed process never costs the file
// it replaces.
//
// The bytes go to a new file in the target's folder that has no name while it is written
// (O_TMPFILE); once complete and synced it gets a short temporary name and is renamed over
// the target at once. Where the file system has no nameless files, a named temporary file
// of the same short pattern serves. A process killed between link and rename, or while a
// named temporary was open, leaves one such name: the next save of the same target
// removes it. A regular file is never written in place: where no new file can be made
// beside it (a read-only folder, no free inode) the save is refused and the old file
// stays whole. A device or pipe is written in place, as renaming over it would replace
// the device itself; a pipe with no reader is refused at once. Every write, sync, link and
// rename goes through core/file_calls.h. Symbolic links are followed under the shared-folder rule of
// core/link_walk.h, so the file a link names is replaced and the link stays.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "core/link_walk.h"

namespace quilmar {

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile();  // abandons an uncommitted write
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // False when the target cannot be written: its folder is missing or takes no new file,
  // the target is read-only or a folder, or a link to it is refused. Error() says why.
  bool Open(const std::string& path);
  std::FILE* Stream() const { return stream_; }
  // The new file's descriptor while open, for writers that take one (-1 otherwise).
  int Descriptor() const { return fd_; }
  // Flushes, syncs, closes and moves the new bytes into place. False on any failure; the
  // target is then as it was (for a device: as far as it took the bytes).
  bool Commit();
  // The errno of the last failure of Open or Commit; 0 when neither failed.
  int Error() const { return error_; }

 private:
  bool Fail(int error);
  bool OpenInPlace(bool throughKernelLink);
  bool CreateBeside(bool targetExists, const struct stat& old);
  bool LinkUnderTemporaryName(int fd);
  void Abandon();

  std::FILE* stream_ = nullptr;
  int fd_ = -1;  // owned by stream_
  UniqueFd folder_;
  std::string name_;       // the target's name in folder_
  std::string temporary_;  // the temporary name in folder_, once it has one
  bool nameless_ = false;  // the new file has no name yet (O_TMPFILE)
  bool inPlace_ = false;   // a device or pipe, written as it is
  int error_ = 0;
};

// The pattern of the temporary names beside `targetName`: a fixed prefix tied to the
// target, then six random characters. Short enough beside a name of 255 bytes.
std::string TemporaryNamePrefix(const std::string& targetName);
inline constexpr std::size_t kTemporaryNameLength = 29;

}  // namespace quilmar
