// The window on its screen: centred where the layout fits; on a screen too small for it
// (a laptop, or a desktop scaled to 150 % or 200 %) sized to the screen, resizable up to
// the layout, with the controls in a scroll area that follows the keyboard focus.
#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include "app/main_window.h"

namespace quilmar {

namespace {

// Small enough for any screen, large enough to show a control and the scroll bars.
constexpr QSize kSmallestScrolledClient{200, 150};

}  // namespace

void TfrmMain::PlaceOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const WindowPlacement placement =
      PlaceWindow(size(), screen->availableGeometry(), kWindowDecorations,
                  style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  if (placement.scrolls) ShowInScrollArea(placement);
  move(placement.frameTopLeft);
}

void TfrmMain::ShowInScrollArea(const WindowPlacement& placement) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  screenScroller_ = new QScrollArea(this);
  screenScroller_->setFrameShape(QFrame::NoFrame);
  screenScroller_->setFocusPolicy(Qt::NoFocus);  // not a stop in the keyboard order
  layout->addWidget(screenScroller_);

  auto* controls = new QWidget;
  controls->setFixedSize(size());
  screenScroller_->setWidget(controls);
  // The controls move over with their places, states and keyboard order; the window
  // stays their top level, so the order is kept.
  for (QObject* child : children()) {
    auto* control = qobject_cast<QWidget*>(child);
    if (control == nullptr || control == screenScroller_) continue;
    const bool shown = control->isVisibleTo(this);
    control->setParent(controls);
    control->setVisible(shown);
  }

  setMinimumSize(kSmallestScrolledClient.boundedTo(placement.clientSize));
  setMaximumSize(placement.largestClientSize);
  resize(placement.clientSize);
  connect(qApp, &QApplication::focusChanged, this, [this, controls](QWidget*, QWidget* now) {
    if (now != nullptr && controls->isAncestorOf(now)) screenScroller_->ensureWidgetVisible(now);
  });
}

}  // namespace quilmar
