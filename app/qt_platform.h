// The desktop services for the real program: Qt's message boxes, file dialogs, override
// cursor and event loop.
#pragma once

#include <QPointer>
#include <QWidget>

#include "app/platform.h"

namespace quilmar {

class QtPlatform : public Platform {
 public:
  // Boxes and dialogs are centred on `parent` once it is set; without one they float.
  void SetParentWidget(QWidget* parent) { parent_ = parent; }

  // The plain box: titled with the executable's name without its extension, one OK.
  void ShowMessage(std::string_view text) override;
  // Its own caption and buttons, no icon.
  BoxAnswer ShowCaptionedBox(std::string_view text, std::string_view caption,
                             BoxButtons buttons) override;
  std::optional<std::string> ChooseFileToOpen(std::string_view proposed,
                                              std::string_view filter) override;
  std::optional<std::string> ChooseFileToSave(std::string_view proposed,
                                              std::string_view filter,
                                              std::string_view defaultExtension) override;
  void ProcessEventsOnce() override;
  std::string ExecutablePath() const override;
  char DecimalSeparator() const override;

 protected:
  void PushBusyCursor() override;
  void PopBusyCursor() override;

 private:
  QPointer<QWidget> parent_;
};

// The program's title: the executable's file name without its extension.
std::string ProgramTitle(std::string_view executablePath);

}  // namespace quilmar
