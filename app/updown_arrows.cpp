// The navigator's arrows: two auto-repeating arrow buttons over a wrapping position.
#include "app/updown_arrows.h"

#include <QLineEdit>
#include <QToolButton>

#include "display/browsing.h"

namespace quilmar {

namespace {

QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  button->setAutoRepeat(true);
  // Clicking the arrows leaves the focus where it is, so no field is checked for it.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

UpDownArrows::UpDownArrows(QWidget* parent)
    : QWidget(parent), up_(MakeArrow(this, Qt::UpArrow)), down_(MakeArrow(this, Qt::DownArrow)) {
  setFocusPolicy(Qt::NoFocus);
  connect(up_, &QToolButton::clicked, this, [this] { StepUp(); });
  connect(down_, &QToolButton::clicked, this, [this] { StepDown(); });
}

void UpDownArrows::SetBoundEdit(QLineEdit* edit) { edit_ = edit; }

void UpDownArrows::SetRange(int minimum, int maximum) {
  minimum_ = minimum;
  maximum_ = maximum;
}

void UpDownArrows::SetPosition(int position) {
  position_ = position;
  if (edit_) edit_->setText(QString::number(position_));
}

void UpDownArrows::Step(bool up) {
  if (!isEnabled()) return;
  const int next = NavigatorNextPosition(position_, up, minimum_, maximum_, increment_);
  emit Changing(next, up);
  SetPosition(next);
}

void UpDownArrows::resizeEvent(QResizeEvent*) {
  const int upperHeight = height() / 2;
  up_->setGeometry(0, 0, width(), upperHeight);
  down_->setGeometry(0, upperHeight, width(), height() - upperHeight);
}

}  // namespace quilmar
