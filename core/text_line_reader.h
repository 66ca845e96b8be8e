// Reading a text file line by line in fixed pieces, as a text-mode stream does.
//
// A carriage return right before a line feed is not seen ("\r\n" reads as "\n"); any
// other byte, NUL included, is passed on. A line longer than the buffer is delivered in
// pieces, the rest of it as the next line.
#pragma once

#include <cstddef>
#include <cstdio>

namespace quilmar {

// The profile reader's line buffer: at most 253 characters and the terminating NUL.
inline constexpr std::size_t kLineBufferSize = 254;

class TextLineReader {
 public:
  explicit TextLineReader(std::FILE* file) : file_(file) {}

  // True when the stream can be read at all; false for a directory or a device that
  // fails on its first read. Consumes nothing.
  bool Readable();

  // Fills `buffer` with the next piece of at most kLineBufferSize - 1 characters, ending
  // after the line feed when it fits, and NUL-terminates it. Returns the number of
  // characters stored; 0 only at the end of the file or on a read error.
  std::size_t ReadPiece(char (&buffer)[kLineBufferSize]);

 private:
  int Get();
  std::FILE* file_;
};

}  // namespace quilmar
