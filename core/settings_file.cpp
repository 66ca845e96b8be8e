// The settings file: its path beside the executable, reading the 550-byte record, filling
// it from the window's texts and replacing the file without ever leaving half of it.
#include "core/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "core/messages.h"
#include "core/number_text.h"
#include "core/path_names.h"
#include "core/replacing_file.h"

namespace quilmar {

namespace {

constexpr std::size_t kRecordBytes = sizeof(SettingsRecord);
constexpr std::size_t kMaxTextChars = kSettingsTextBytes - 1;

// Reads until `size` bytes or the end of the file; false on a read error.
bool ReadUpTo(int fd, char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, buffer + got, size - got);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// Where to cut a text so that it fits a field: at most 254 bytes, and never inside a
// UTF-8 character, so that a cut path still reads back as valid text.
std::size_t FittingLength(const std::string& text) {
  if (text.size() <= kMaxTextChars) return text.size();
  std::size_t cut = kMaxTextChars;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

// The text and its terminator; the bytes after the terminator are left as they are.
void StoreText(const std::string& text, char (&field)[kSettingsTextBytes]) {
  const std::size_t length = FittingLength(text);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

// The decimal conversion of the depths, truncated toward zero; nothing when the text is
// no number or the whole part does not fit 32 bits.
std::optional<int32_t> TruncatedInt32(const std::string& text, char decimalSeparator) {
  const std::optional<double> value = ParseDouble(text, decimalSeparator);
  if (!value) return std::nullopt;
  const double whole = std::trunc(*value);
  if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) return std::nullopt;
  return static_cast<int32_t>(whole);
}

}  // namespace

std::string SettingsPathForExecutable(std::string_view executablePath) {
  return ReplaceExtension(executablePath, ".cfg");
}

SettingsReadOutcome ReadSettingsFile(const std::string& path, SettingsRecord& record) {
  std::memset(&record, 0, kRecordBytes);
  const auto failed = [](SystemReason reason) {
    return SettingsReadOutcome{SettingsReadKind::Failed, std::string(msg::kReadSettingsFailed),
                               std::move(reason)};
  };
  // Non-blocking so that a FIFO at the path cannot hang the start; a regular file
  // ignores the flag.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {SettingsReadKind::NoFile, {}, {}};
    return failed(SystemReason::FromErrno(errno, msg::kCannotBeRead));
  }
  struct stat info {};
  char buffer[kRecordBytes] = {};
  std::size_t got = 0;
  errno = 0;
  SystemReason reason;
  if (::fstat(fd, &info) != 0) {
    reason = SystemReason::FromErrno(errno, msg::kCannotBeRead);
  } else if (!S_ISREG(info.st_mode)) {
    reason = S_ISDIR(info.st_mode) ? SystemReason::FromErrno(EISDIR, {})
                                   : SystemReason{0, std::string(msg::kNotARegularFile)};
  } else if (!ReadUpTo(fd, buffer, kRecordBytes, got)) {
    reason = SystemReason::FromErrno(errno, msg::kCannotBeRead);
  }
  ::close(fd);
  if (reason.Known()) return failed(std::move(reason));
  std::memcpy(&record, buffer, got);
  return {SettingsReadKind::Read, {}, {}};
}

std::string SettingsText(const char (&field)[kSettingsTextBytes]) {
  return std::string(field, ::strnlen(field, kSettingsTextBytes));
}

bool FillSettingsRecord(const SettingsTexts& texts, char decimalSeparator,
                        SettingsRecord& record) {
  const std::optional<double> startDepth = ParseDouble(texts.startDepth, decimalSeparator);
  const std::optional<double> endDepth = ParseDouble(texts.endDepth, decimalSeparator);
  const std::optional<int32_t> startNumber = TruncatedInt32(texts.startNumber, decimalSeparator);
  const std::optional<int32_t> endNumber = TruncatedInt32(texts.endNumber, decimalSeparator);
  const std::optional<int32_t> stepNumber = TruncatedInt32(texts.stepNumber, decimalSeparator);
  if (!startDepth || !endDepth || !startNumber || !endNumber || !stepNumber) return false;

  SettingsRecord filled = record;  // keeps the bytes after each text's terminator
  StoreText(texts.inputFile, filled.InputFile);
  StoreText(texts.gridName, filled.GridName);
  filled.PointColumn = texts.pointColumn;
  filled.CbaColumn = texts.cbaColumn;
  filled.StartDepth = *startDepth;
  filled.EndDepth = *endDepth;
  filled.StartNumber = *startNumber;
  filled.EndNumber = *endNumber;
  filled.StepNumber = *stepNumber;
  filled.PointCount = texts.pointCount;
  record = filled;
  return true;
}

SettingsWriteOutcome WriteSettingsFile(const std::string& path, const SettingsRecord& record) {
  // The record goes to a temporary file that replaces the old one only when complete.
  ReplacingFile file;
  errno = 0;
  const bool written =
      file.Open(path) && std::fwrite(&record, kRecordBytes, 1, file.Stream()) == 1 && file.Commit();
  if (written) return {SettingsWriteKind::Written, {}, {}};
  return {SettingsWriteKind::Failed, std::string(msg::kSaveSettingsFailed),
          SystemReason::FromErrno(errno, msg::kCannotBeWritten)};
}

}  // namespace quilmar
