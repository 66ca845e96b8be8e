// Where the window goes on a screen, and whether its fixed layout must be scrolled there.
//
// The layout is drawn in fixed pixels; a screen scaled to 150 % or 200 %, or a small
// laptop screen, can be shorter than it. Then the window takes what the screen has room
// for and shows its controls in a scroll area, with its title bar on the screen. Where
// the layout fits, it is shown as it is. Either way the frame, title bar included, is
// centred in the screen's room.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace quilmar {

// Room a desktop takes around a window's client area: title bar and borders, as most
// desktops draw them (in the screen's logical pixels).
inline constexpr QSize kWindowDecorations{8, 44};

struct WindowPlacement {
  bool scrolls = false;
  QSize clientSize;         // the window's client area at start
  QSize largestClientSize;  // the layout and the scroll bars it needs
  QPoint frameTopLeft;      // the frame centred in the available area
};

// `layout`: the fixed layout's size; `available`: the screen's area for windows;
// `scrollBar`: the width of a scroll bar.
WindowPlacement PlaceWindow(QSize layout, QRect available, QSize decorations, int scrollBar);

}  // namespace quilmar
