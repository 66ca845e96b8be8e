// The column pickers' letters and the typed text that selects them.
#include "app/column_letter_box.h"

#include <QComboBox>
#include <QLineEdit>

namespace quilmar {

void MakeColumnLetterBox(QComboBox* box, bool upperCaseTyping) {
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);  // typed text never becomes an item
  box->setCompleter(nullptr);
  for (char letter = 'A'; letter <= 'Z'; ++letter) box->addItem(QString(QChar(letter)));

  QLineEdit* edit = box->lineEdit();
  QObject::connect(edit, &QLineEdit::textEdited, box, [box, edit, upperCaseTyping](QString text) {
    if (upperCaseTyping) text = text.toUpper();
    const int cursor = edit->cursorPosition();
    const int match = text.isEmpty() ? -1 : box->findText(text, Qt::MatchFixedString);
    box->setCurrentIndex(match);  // a match shows its item's text; -1 clears the edit
    if (match < 0) edit->setText(text);
    edit->setCursorPosition(cursor);
  });
}

}  // namespace quilmar
