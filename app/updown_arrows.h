// The N* navigator's arrows: a position that an up and a down arrow move by the
// increment between a minimum and a maximum, wrapping at both ends, shown in a bound
// edit field.
//
// The edit stays a separate control with its own handlers: its text follows the position,
// never the other way round, and its arrow keys move nothing.
#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace quilmar {

class UpDownArrows : public QWidget {
  Q_OBJECT

 public:
  explicit UpDownArrows(QWidget* parent = nullptr);

  // The edit that shows the position, as plain decimal without thousands separators.
  void SetBoundEdit(QLineEdit* edit);

  void SetRange(int minimum, int maximum);
  void SetIncrement(int increment) { increment_ = increment; }
  // Moves without a "changing" signal; the bound edit shows the new position.
  void SetPosition(int position);

  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }
  int Position() const { return position_; }

  // What a click on an arrow does: "changing", then the move.
  void StepUp() { Step(true); }
  void StepDown() { Step(false); }

 signals:
  // Emitted before a move by an arrow, with the position it moves to.
  void Changing(int newPosition, bool up);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Step(bool up);

  QToolButton* up_;
  QToolButton* down_;
  QPointer<QLineEdit> edit_;
  int minimum_ = 0;
  int maximum_ = 100;
  int increment_ = 1;
  int position_ = 0;
};

}  // namespace quilmar
