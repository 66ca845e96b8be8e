// What an operation that can fail reports to its caller: what happened as a kind to
// decide on, the text the user was shown, and for a file the system's reason.
//
// Fronts choose what to do from `kind` alone; `message` and `reason` are for showing.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace quilmar {

// The system's reason a file could not be opened, read or written.
struct SystemReason {
  int error = 0;     // errno; 0 when the system gave none
  std::string text;  // its text, or a fixed text when the system gave no number

  // errno's own text; `fallback` when errno is 0.
  static SystemReason FromErrno(int error, std::string_view fallback) {
    return {error, error != 0 ? std::string(std::strerror(error)) : std::string(fallback)};
  }
  bool Known() const { return error != 0 || !text.empty(); }
};

template <class Kind>
struct Outcome {
  Kind kind{};
  std::string message;  // what was shown to the user; empty when nothing was
  SystemReason reason;  // for files; empty otherwise
};

}  // namespace quilmar
