// Alt with the letter of one of the window's buttons never types that letter into a
// field. An enabled button takes the key as its shortcut before any field sees it; a
// disabled or hidden one would leave the key to the focused field, which typed the letter
// (and Exit then saved it with the settings).
#pragma once

class QWidget;

namespace quilmar {

// For every text field and combo box under `window` now, against its buttons' keys.
void KeepButtonLettersOutOfFields(QWidget* window);

}  // namespace quilmar
