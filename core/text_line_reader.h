// Reading a text file line by line, whole lines of any length.
//
// CR, LF and CRLF each end a line, so files from any system read alike; a UTF-8
// byte-order mark at the very start of the file is dropped. Any other byte, NUL included,
// is passed on. The text comes from an open stream or from bytes already in memory, and
// reads alike either way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace quilmar {

// Longer lines are no profile data: they are refused rather than held in memory.
inline constexpr std::size_t kMaxLineLength = 1 << 20;

enum class LineRead {
  Line,     // a line was read
  End,      // end of the file (or a read error): nothing was read
  TooLong,  // the line holds more than kMaxLineLength characters before its end
};

// A file is read this many bytes at a time.
inline constexpr std::size_t kReadChunk = 1 << 16;

class TextLineReader {
 public:
  explicit TextLineReader(std::FILE* file) : file_(file), chunk_(kReadChunk) {}
  // The bytes must outlive the reader.
  explicit TextLineReader(std::string_view bytes)
      : next_(bytes.data()), end_(bytes.data() + bytes.size()) {}

  // True when the stream can be read at all; false for a directory or a device that
  // fails on its first read. Consumes nothing. Bytes in memory are always readable.
  bool Readable();

  // Reads the next line into `line`. Its end, whichever it was, becomes one '\n'; the last
  // line of a file that has no line end gets none.
  LineRead ReadLine(std::string& line);

  // The number of the line last read, counted from 1.
  int64_t LineNumber() const { return lineNumber_; }

 private:
  // Once every byte at hand is taken: the file's next chunk; false at its end (or a read
  // error), and always for bytes in memory.
  bool Fill();
  std::FILE* file_ = nullptr;
  std::vector<char> chunk_;     // the file's bytes read so far (files only)
  const char* next_ = nullptr;  // the bytes at hand not yet taken
  const char* end_ = nullptr;
  int64_t lineNumber_ = 0;
  bool startLookedAt_ = false;
};

}  // namespace quilmar
