// Keeps the last message the C++ code showed, so that Python can raise it as the
// exception's text instead of a box or a line on standard error.
#pragma once

#include <string>
#include <string_view>

#include "core/message_sink.h"

namespace quilmar::python {

class LastMessageSink : public MessageSink {
 public:
  void ShowMessage(std::string_view text) override { last_ = std::string(text); }
  // No one answers a box here: a question gets No, as in the batch tool.
  BoxAnswer ShowCaptionedBox(std::string_view text, std::string_view caption,
                             BoxButtons buttons) override {
    last_ = caption.empty() ? std::string(text) : std::string(caption) + ": " + std::string(text);
    return buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::No;
  }
  const std::string& Last() const { return last_; }

 private:
  std::string last_;
};

}  // namespace quilmar::python
