// Enter (or the keypad's Enter) on a focused push button presses it, as Space does; the
// buttons of a plain window otherwise leave Enter to no one.
#pragma once

class QWidget;

namespace quilmar {

// For every push button under `window` now.
void LetEnterPressButtons(QWidget* window);

}  // namespace quilmar
