// A key filter on the window's fields that drops the keys of its buttons.
#include "app/mnemonic_guard.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>

namespace quilmar {

namespace {

class ButtonLetterGuard : public QObject {
 public:
  explicit ButtonLetterGuard(QWidget* window) : QObject(window), window_(window) {}

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Ctrl with Alt is AltGr on many layouts: it types characters, not shortcuts.
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    if (!(modifiers & Qt::AltModifier) || (modifiers & Qt::ControlModifier)) return false;
    // With Shift too, the button's letter is still meant, never a capital.
    const QKeySequence pressed(QKeyCombination(Qt::AltModifier, Qt::Key(key->key())));
    for (const QPushButton* button : window_->findChildren<QPushButton*>()) {
      if (button->shortcut() == pressed) return true;
    }
    return false;
  }

 private:
  QWidget* window_;
};

}  // namespace

void KeepButtonLettersOutOfFields(QWidget* window) {
  auto* guard = new ButtonLetterGuard(window);
  for (QLineEdit* edit : window->findChildren<QLineEdit*>()) edit->installEventFilter(guard);
  for (QComboBox* box : window->findChildren<QComboBox*>()) box->installEventFilter(guard);
}

}  // namespace quilmar
