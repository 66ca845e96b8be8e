// The scripted platform: records, answers from its queues, pumps Qt's events.
#include "scripted_platform.h"

#include <QCoreApplication>
#include <algorithm>

namespace quilmar::testing {

// Plays the person at the window: each box or picker call is recorded first and then answered at
// once, so nothing blocks the test. Plain and captioned boxes share one list, which keeps their
// order. Answers leave their queue in the order the window asks, so a test fills the queues before
// the step that asks.
void ScriptedPlatform::ShowMessage(std::string_view text) {
  messages.push_back({std::string(text), {}, BoxButtons::Ok});
}

BoxAnswer ScriptedPlatform::ShowCaptionedBox(std::string_view text, std::string_view caption,
                                             BoxButtons buttons) {
  messages.push_back({std::string(text), std::string(caption), buttons});
  // Returns before the queue is touched, so a notice does not use up an answer meant for a
  // question.
  if (buttons == BoxButtons::Ok) return BoxAnswer::Ok;
  if (yesNoAnswers.empty()) return BoxAnswer::No;
  const BoxAnswer answer = yesNoAnswers.front();
  yesNoAnswers.pop_front();
  return answer;
}

std::optional<std::string> ScriptedPlatform::ChooseFileToOpen(std::string_view proposed,
                                                              std::string_view filter) {
  openCalls.push_back({std::string(proposed), std::string(filter), {}});
  if (openAnswers.empty()) return std::nullopt;
  // An entry may itself be empty: it cancels this one call and is used up.
  std::optional<std::string> answer = openAnswers.front();
  openAnswers.pop_front();
  return answer;
}

std::optional<std::string> ScriptedPlatform::ChooseFileToSave(std::string_view proposed,
                                                              std::string_view filter,
                                                              std::string_view defaultExtension) {
  saveCalls.push_back({std::string(proposed), std::string(filter), std::string(defaultExtension)});
  if (saveAnswers.empty()) return std::nullopt;
  std::optional<std::string> answer = saveAnswers.front();
  saveAnswers.pop_front();
  return answer;
}

void ScriptedPlatform::ProcessEventsOnce() {
  // Raised before onPump runs, so a hook that pumps again sees the next number.
  const int before = pumps++;
  if (onPump) onPump(before);
  QCoreApplication::processEvents();
}

std::vector<std::string> ScriptedPlatform::Texts() const {
  std::vector<std::string> texts;
  for (const Message& message : messages) texts.push_back(message.text);
  return texts;
}

void ScriptedPlatform::PushBusyCursor() {
  ++busyShown;
  ++busyDepth;
  // Keeps the deepest nesting: push, push, pop leaves depth 1 and maximum 2.
  busyDepthMax = std::max(busyDepthMax, busyDepth);
}

void ScriptedPlatform::PopBusyCursor() { --busyDepth; }

}  // namespace quilmar::testing
