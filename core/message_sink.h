// Where the computing code sends the messages a user must see.
//
// The window shows them in modal boxes; tests and the batch tool record or print them.
// Texts are shown as they are: never used as a format.
#pragma once

#include <string_view>

namespace quilmar {

enum class BoxButtons { Ok, YesNo };
enum class BoxAnswer { Ok, Yes, No };

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // The plain box: the text, one OK button, captioned with the program's title.
  virtual void ShowMessage(std::string_view text) = 0;
  // A box with a caption of its own and chosen buttons, no icon; returns the answer.
  virtual BoxAnswer ShowCaptionedBox(std::string_view text, std::string_view caption,
                                     BoxButtons buttons) = 0;
};

}  // namespace quilmar
