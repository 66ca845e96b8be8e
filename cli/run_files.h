// The files one batch run reads and writes, kept so that no output lands on an input or
// on another output of the same run. Two paths meet when they name the same existing
// file (device and inode, links followed) or, where the file is not there yet, the same
// path once made absolute with its folders' links resolved.
#pragma once

#include <sys/types.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace quilmar {

class RunFiles {
 public:
  // `what` names the file in messages ("the profile p.txt").
  void AddInput(const std::string& path, const std::string& what);
  // Claims `path` as an output of `owner` (a profile's index, or -1 for the run's own);
  // when it meets an input or an output claimed before, it is not claimed and the message
  // says which two meet. The same owner may claim a path again (a profile run twice).
  // Safe to call from several threads.
  std::optional<std::string> ClaimOutput(const std::string& path, const std::string& what,
                                         int owner);

 private:
  struct Entry {
    std::string what;
    bool input = false;
    int owner = -1;
  };
  // An existing file's device and inode.
  using FileKey = std::pair<dev_t, ino_t>;
  std::optional<std::string> Meets(const std::string& path, const std::string& what, int owner,
                                   const Entry& other) const;
  // The path resolved, and whether a file is there (then `key` is set).
  bool KeyOf(const std::string& path, FileKey& key, std::string& resolved) const;

  std::mutex lock_;
  std::map<FileKey, Entry> existing_;
  std::map<std::string, Entry> byPath_;
};

}  // namespace quilmar
