// Fitting the fixed layout into the room a screen has for a window.
#include "app/window_fit.h"

#include <algorithm>

namespace quilmar {

WindowPlacement PlaceWindow(QSize layout, QRect available, QSize decorations, int scrollBar) {
  WindowPlacement placement;
  const QSize room = (available.size() - decorations).expandedTo(QSize(0, 0));
  if (layout.width() <= room.width() && layout.height() <= room.height()) {
    placement.clientSize = layout;
    placement.largestClientSize = layout;
  } else {
    // A scroll bar for one direction takes room from the other.
    bool vertical = layout.height() > room.height();
    const bool horizontal = layout.width() + (vertical ? scrollBar : 0) > room.width();
    vertical = vertical || layout.height() + (horizontal ? scrollBar : 0) > room.height();
    placement.scrolls = true;
    placement.largestClientSize =
        layout + QSize(vertical ? scrollBar : 0, horizontal ? scrollBar : 0);
    placement.clientSize = placement.largestClientSize.boundedTo(room);
  }
  // The frame is centred, title bar included: centring the client alone would push the
  // frame's bottom off a screen with little room to spare.
  const QSize frame = placement.clientSize + decorations;
  placement.frameTopLeft =
      available.topLeft() + QPoint(std::max(0, (available.width() - frame.width()) / 2),
                                   std::max(0, (available.height() - frame.height()) / 2));
  return placement;
}

}  // namespace quilmar
