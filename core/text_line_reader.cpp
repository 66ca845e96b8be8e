// Text-mode line pieces over a std::FILE.
#include "core/text_line_reader.h"

namespace quilmar {

bool TextLineReader::Readable() {
  const int c = std::getc(file_);
  if (c == EOF) return !std::ferror(file_);
  std::ungetc(c, file_);
  return true;
}

int TextLineReader::Get() {
  const int c = std::getc(file_);
  if (c != '\r') return c;
  const int next = std::getc(file_);
  if (next == '\n') return '\n';
  if (next != EOF) std::ungetc(next, file_);
  return c;
}

std::size_t TextLineReader::ReadPiece(char (&buffer)[kLineBufferSize]) {
  std::size_t count = 0;
  while (count < kLineBufferSize - 1) {
    const int c = Get();
    if (c == EOF) break;
    buffer[count++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[count] = '\0';
  return count;
}

}  // namespace quilmar
