// Whole text lines over a std::FILE or bytes in memory.
#include "core/text_line_reader.h"

namespace quilmar {

bool TextLineReader::Readable() {
  if (file_ == nullptr) return true;
  const int c = std::getc(file_);
  if (c == EOF) return !std::ferror(file_);
  std::ungetc(c, file_);
  return true;
}

int TextLineReader::Take() {
  if (file_ != nullptr) return std::getc(file_);
  return next_ < end_ ? static_cast<unsigned char>(*next_++) : EOF;
}

int TextLineReader::Get() {
  if (lookahead_ != kNoByte) {
    const int c = lookahead_;
    lookahead_ = kNoByte;
    return c;
  }
  if (pendingNext_ < pendingCount_) return pending_[pendingNext_++];
  return Take();
}

LineRead TextLineReader::ReadLine(std::string& line) {
  if (!startLookedAt_) {
    startLookedAt_ = true;
    static constexpr unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
    for (int c; pendingCount_ < 3 && (c = Take()) != EOF;) {
      pending_[pendingCount_++] = static_cast<unsigned char>(c);
      if (pending_[pendingCount_ - 1] != kByteOrderMark[pendingCount_ - 1]) break;
    }
    // The loop stops at the first byte that differs, so three bytes kept are the mark.
    if (pendingCount_ == 3 && pending_[2] == kByteOrderMark[2]) pendingNext_ = 3;
  }
  line.clear();
  int c = Get();
  if (c == EOF) return LineRead::End;
  ++lineNumber_;
  for (; c != EOF; c = Get()) {
    if (c == '\n' || c == '\r') {
      if (c == '\r') {
        const int next = Get();
        if (next != '\n') lookahead_ = next;
      }
      line.push_back('\n');
      return LineRead::Line;
    }
    if (line.size() == kMaxLineLength) return LineRead::TooLong;
    line.push_back(static_cast<char>(c));
  }
  return LineRead::Line;
}

}  // namespace quilmar
