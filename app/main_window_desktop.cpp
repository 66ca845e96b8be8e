// What a desktop user expects of a window beyond its layout: Enter presses the focused
// button, Alt with a letter presses "Load data" and the two "..." buttons (and the letter
// of a disabled button types nothing), and a profile file dropped anywhere on the window
// is taken as if picked, and loaded.
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>

#include "app/enter_presses_button.h"
#include "app/file_drop.h"
#include "app/main_window.h"
#include "app/mnemonic_guard.h"
#include "app/qt_text.h"

namespace quilmar {

void TfrmMain::WireDesktopConventions() {
  LetEnterPressButtons(this);
  // The "..." captions have no letter to mark; the letters are those of the labels'
  // first words beside them ("path", "grids") and are free among the captions' own.
  pickProfileButton_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_P));
  pickGridNameButton_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_G));
  KeepButtonLettersOutOfFields(this);

  // The running sweep works on the loaded profile; a file dropped then is refused.
  auto* drops = new FileDropCatcher(this, [this] { return !sweepRunning_; });
  connect(drops, &FileDropCatcher::FileDropped, this, [this](const QString& path) {
    Guarded([&] { OnFileDropped(ToPathBytes(path)); });
  });
}

void TfrmMain::OnFileDropped(const std::string& path) {
  TakeProfilePath(path);
  OnLoadClicked();
}

}  // namespace quilmar
