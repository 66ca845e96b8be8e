// A message sink for tests: it keeps every message and answers captioned boxes as told.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/message_sink.h"

namespace quilmar {

// Keeps every message; captioned boxes get a scripted answer (Yes by default).
class RecordingMessageSink : public MessageSink {
 public:
  struct Entry {
    std::string text;
    std::string caption;  // empty for the plain box
  };
  void ShowMessage(std::string_view text) override { entries.push_back({std::string(text), {}}); }
  BoxAnswer ShowCaptionedBox(std::string_view text, std::string_view caption,
                             BoxButtons buttons) override {
    entries.push_back({std::string(text), std::string(caption)});
    return buttons == BoxButtons::Ok ? BoxAnswer::Ok : answer;
  }
  BoxAnswer answer = BoxAnswer::Yes;
  std::vector<Entry> entries;
};

}  // namespace quilmar
