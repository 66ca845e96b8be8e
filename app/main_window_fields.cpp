// The checks on a parameter field as the user leaves it for another control of the
// window: the error box with the focus back on the field, or the silent rewrites of the
// field and of the step.
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "app/field_checks.h"
#include "app/main_window.h"
#include "app/qt_text.h"
#include "core/messages.h"

namespace quilmar {

namespace {

// Eats the mouse press that moved the focus out of a refused field, so the control under
// the pointer is not clicked as if the field had been left: that press is delivered right
// after the check. Gone after the next press or the next turn of the event loop.
class PendingPressSwallower : public QObject {
 public:
  static void Arm() {
    auto* swallower = new PendingPressSwallower;
    qApp->installEventFilter(swallower);
    QTimer::singleShot(0, swallower, [swallower] { swallower->deleteLater(); });
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) return false;
    qApp->removeEventFilter(this);
    deleteLater();
    return true;
  }
};

// Leaving for another control of the window, as opposed to a box or a menu opening, or
// the window losing the focus.
bool LeavesForAnotherControl(Qt::FocusReason reason) {
  switch (reason) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
      return true;
    default:
      return false;
  }
}

}  // namespace

void TfrmMain::WatchFieldExits() {
  for (QLineEdit* field :
       {startDepthEdit_, endDepthEdit_, firstNEdit_, lastNEdit_, nStepEdit_, sectionNEdit_}) {
    field->installEventFilter(this);
  }
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::FocusOut || refocusing_) return QWidget::eventFilter(watched, event);
  const auto* focus = static_cast<QFocusEvent*>(event);
  if (!LeavesForAnotherControl(focus->reason())) return QWidget::eventFilter(watched, event);

  auto* field = qobject_cast<QLineEdit*>(watched);
  Guarded([&] {
    if (field == startDepthEdit_ || field == endDepthEdit_) {
      CheckDoubleNumber(field);
    } else if (field != nullptr) {
      CheckIntNumber(field);
    }
  });
  return QWidget::eventFilter(watched, event);
}

void TfrmMain::CheckDoubleNumber(QLineEdit* field) {
  const FieldCheckResult result = quilmar::CheckDoubleNumber(ToUtf8(field->text()),
                                                             DecimalSeparator());
  if (result.errorText) RefuseField(field, *result.errorText);
}

void TfrmMain::CheckIntNumber(QLineEdit* field) {
  const WholeNumberField which = field == firstNEdit_  ? WholeNumberField::FirstN
                                 : field == lastNEdit_ ? WholeNumberField::LastN
                                                       : WholeNumberField::Other;
  const FieldCheckResult result =
      quilmar::CheckIntNumber(which, ToUtf8(field->text()), session_.PointCount,
                              ToUtf8(firstNEdit_->text()), ToUtf8(lastNEdit_->text()));
  if (result.errorText) {
    RefuseField(field, *result.errorText);
    return;
  }
  if (result.fieldText) field->setText(FromUtf8(*result.fieldText));
  if (result.stepText) nStepEdit_->setText(FromUtf8(*result.stepText));
}

void TfrmMain::RefuseField(QLineEdit* field, const std::string& text) {
  // A press on another control took the focus; it is still to be delivered.
  const bool leftByMouse = QApplication::mouseButtons() != Qt::NoButton;
  platform_.ShowCaptionedBox(text, msg::kErrorCaption, BoxButtons::Ok);
  refocusing_ = true;
  field->setFocus(Qt::OtherFocusReason);
  refocusing_ = false;
  if (leftByMouse) PendingPressSwallower::Arm();
}

}  // namespace quilmar
