// The column pickers: editable boxes of the letters "A" to "Z" whose item index names a
// column of the profile file (0 = A; -1 when the typed text is no letter).
#pragma once

class QComboBox;

namespace quilmar {

// Fills `box` with the letters and keeps its item index in step with what is typed: a
// typed letter selects its item whatever its case, anything else selects nothing.
// With `upperCaseTyping` the typed text itself is turned to upper case.
void MakeColumnLetterBox(QComboBox* box, bool upperCaseTyping);

}  // namespace quilmar
