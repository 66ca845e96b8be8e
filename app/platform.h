// The few services of the desktop that the window's handlers use, behind one interface,
// so that tests can script the answers instead of blocking on a modal box or dialog.
//
// The program uses QtPlatform (app/qt_platform.h); the window tests use a scripted one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/message_sink.h"

namespace quilmar {

class Platform : public MessageSink {
 public:
  // Modal pickers; nothing when the user cancels. `proposed` is the name shown at first
  // (a name without a folder opens the dialog in the current folder). `filter` as Qt
  // writes it ("Surfer grid (*.grd)", several joined by ";;", the first one chosen).
  virtual std::optional<std::string> ChooseFileToOpen(std::string_view proposed,
                                                      std::string_view filter) = 0;
  // `defaultExtension` without its dot is added to a name typed without one. An existing
  // file is replaced without asking.
  virtual std::optional<std::string> ChooseFileToSave(std::string_view proposed,
                                                      std::string_view filter,
                                                      std::string_view defaultExtension) = 0;

  // Handle the queued events once and return.
  virtual void ProcessEventsOnce() = 0;

  // The full path of the running executable.
  virtual std::string ExecutablePath() const = 0;
  // The user's decimal separator.
  virtual char DecimalSeparator() const = 0;

 protected:
  friend class BusyCursor;
  // Show the hourglass on top of whatever shape the pointer has; nestable.
  virtual void PushBusyCursor() = 0;
  // Bring back the shape from before the matching push.
  virtual void PopBusyCursor() = 0;
};

// The hourglass for as long as this lives; the earlier pointer shape comes back also
// when the work in between throws.
class BusyCursor {
 public:
  explicit BusyCursor(Platform& platform) : platform_(platform) { platform_.PushBusyCursor(); }
  ~BusyCursor() { platform_.PopBusyCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  Platform& platform_;
};

}  // namespace quilmar
