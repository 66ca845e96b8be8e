// A platform for driving the window without a person: every message is recorded instead
// of blocking on a modal box, the pickers and questions take scripted answers, and a
// test can run its own steps while the window handles its queued events (the sweep's
// pump, where a person would press Stop).
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/platform.h"

namespace quilmar::testing {

class ScriptedPlatform : public Platform {
 public:
  struct Message {
    std::string text;
    std::string caption;  // empty for the plain box
    BoxButtons buttons = BoxButtons::Ok;
  };
  struct PickerCall {
    std::string proposed;
    std::string filter;
    std::string defaultExtension;  // empty for the open picker
  };

  void ShowMessage(std::string_view text) override;
  BoxAnswer ShowCaptionedBox(std::string_view text, std::string_view caption,
                             BoxButtons buttons) override;
  std::optional<std::string> ChooseFileToOpen(std::string_view proposed,
                                              std::string_view filter) override;
  std::optional<std::string> ChooseFileToSave(std::string_view proposed,
                                              std::string_view filter,
                                              std::string_view defaultExtension) override;
  // Runs `onPump` (when set), then lets Qt handle its queued events once.
  void ProcessEventsOnce() override;
  std::string ExecutablePath() const override { return executablePath; }
  char DecimalSeparator() const override { return decimalSeparator; }

  // The texts of all messages so far, in order.
  std::vector<std::string> Texts() const;

  // Scripted answers, taken from the front; an empty queue answers No or cancels.
  std::deque<BoxAnswer> yesNoAnswers;
  std::deque<std::optional<std::string>> openAnswers;
  std::deque<std::optional<std::string>> saveAnswers;
  // Called with the count of pumps before this one.
  std::function<void(int)> onPump;

  std::string executablePath = "/nonexistent/quilmar-tng";
  char decimalSeparator = '.';

  std::vector<Message> messages;
  std::vector<PickerCall> openCalls;
  std::vector<PickerCall> saveCalls;
  int pumps = 0;
  int busyDepth = 0;     // hourglass pushes not yet popped
  int busyShown = 0;     // hourglass pushes in all
  int busyDepthMax = 0;

 protected:
  void PushBusyCursor() override;
  void PopBusyCursor() override;
};

}  // namespace quilmar::testing
