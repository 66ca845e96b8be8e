// Whole text lines over a std::FILE or bytes in memory.
//
// Both are read as a run of bytes at hand, so that one scan splits the lines of either:
// a file's run is its current chunk, refilled when taken.
#include "core/text_line_reader.h"

#include <cstring>

namespace quilmar {

bool TextLineReader::Readable() {
  if (file_ == nullptr) return true;
  const int c = std::getc(file_);
  if (c == EOF) return !std::ferror(file_);
  std::ungetc(c, file_);
  return true;
}

bool TextLineReader::Fill() {
  if (file_ == nullptr) return false;
  const std::size_t count = std::fread(chunk_.data(), 1, chunk_.size(), file_);
  next_ = chunk_.data();
  end_ = next_ + count;
  return count > 0;
}

LineRead TextLineReader::ReadLine(std::string& line) {
  if (!startLookedAt_) {
    startLookedAt_ = true;
    // A chunk holds the file's first three bytes unless the file is shorter.
    static constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
    if (next_ != end_ || Fill()) {
      if (end_ - next_ >= 3 && std::memcmp(next_, kByteOrderMark, 3) == 0) next_ += 3;
    }
  }
  line.clear();
  if (next_ == end_ && !Fill()) return LineRead::End;
  ++lineNumber_;
  for (;;) {
    const char* stop = next_;
    while (stop != end_ && *stop != '\n' && *stop != '\r') ++stop;
    const auto length = static_cast<std::size_t>(stop - next_);
    if (length > kMaxLineLength - line.size()) return LineRead::TooLong;
    line.append(next_, length);
    next_ = stop;
    if (next_ == end_) {
      if (!Fill()) return LineRead::Line;
      continue;
    }
    // CR, LF or CRLF, even with the LF at the start of the next chunk.
    if (*next_++ == '\r' && (next_ != end_ || Fill()) && *next_ == '\n') ++next_;
    line.push_back('\n');
    return LineRead::Line;
  }
}

}  // namespace quilmar
