// Painting the section figure into the widget, and the mouse's zoom, pan and probe.
#include "app/section_plot.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>
#include <utility>

#include "display/section_navigation.h"

namespace quilmar {

namespace {

// One notch of the wheel: a quarter closer or farther.
constexpr double kZoomPerNotch = 1.25;
constexpr int kWheelNotch = 120;  // angle delta of one notch
constexpr double kKeyMove = 0.1;  // of the window, per arrow key

// Compares the grid's shape and limits exactly, not its values, so another N* on the same grid
// counts as the same extent.
bool SameExtent(const SectionGridView& a, const SectionGridView& b) {
  return a.points == b.points && a.levels == b.levels && a.xFirst == b.xFirst &&
         a.xLast == b.xLast && a.depthFirst == b.depthFirst && a.depthLast == b.depthLast;
}

}  // namespace

SectionPlot::SectionPlot(QWidget* parent) : QWidget(parent) {
  // Without tracking, moves would arrive only while a button is held and the probe would not
  // follow a hovering pointer.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(320, 200);
  // Qt no longer clears the background, so paintEvent must fill the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void SectionPlot::SetSection(const SectionGridView& section, std::vector<SectionMark> marks,
                             std::string title) {
  // Settled before `section_` is overwritten, because it compares the old section with the new
  // one.
  const bool keepZoom = section_.Usable() && SameExtent(section_, section);
  section_ = section;
  shading_ = ShadingOfSection(section);
  if (!keepZoom) options_.window = WholeSection(section);
  options_.marks = std::move(marks);
  options_.title = std::move(title);
  update();
}

// Drops the view of the session's rows, ends a drag in progress so that later moves do not pan,
// and tells listeners that there is nothing under the pointer. The exaggeration stays for the next
// section.
void SectionPlot::ClearSection() {
  section_ = SectionGridView{};
  options_.marks.clear();
  options_.title.clear();
  dragFrom_.reset();
  emit Probed(std::nullopt);
  update();
}

void SectionPlot::SetVerticalExaggeration(double exaggeration) {
  options_.verticalExaggeration = exaggeration;
  update();
}

void SectionPlot::ShowWholeSection() {
  if (section_.Usable()) options_.window = WholeSection(section_);
  update();
}

// Worked out anew from the present size, options and font at each call, so no stored layout can go
// stale after a resize or a zoom.
SectionFigureLayout SectionPlot::Layout() const {
  return LayOutSectionFigure(QRectF(rect()), options_, QFontMetricsF(font(), this));
}

void SectionPlot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setFont(font());
  if (!section_.Usable()) {
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(rect(), Qt::AlignCenter,
                     tr("No section yet: load a profile and press Calc."));
    return;
  }
  PaintSectionFigure(painter, QRectF(rect()), section_, shading_, options_);
}

void SectionPlot::wheelEvent(QWheelEvent* event) {
  if (!section_.Usable()) return;
  const auto at = Layout().FromPlot(event->position());
  if (!at) return;
  // Fine wheels and touchpads send parts of a notch. A delta of 120 scales the window by 1/1.25 =
  // 0.8, one of 30 by about 0.95, and one of -120 by 1.25.
  const double notches = event->angleDelta().y() / double(kWheelNotch);
  if (notches == 0) return;
  options_.window =
      ZoomedWindow(options_.window, section_, at->first, at->second, std::pow(kZoomPerNotch, -notches));
  event->accept();
  update();
  // The pointer has not moved, so no move event would renew the reading for the new window.
  Probe(event->position());
}

void SectionPlot::keyPressEvent(QKeyEvent* event) {
  if (!section_.Usable()) return QWidget::keyPressEvent(event);
  // `w` refers to the live window, so the steps and the middle are taken from it before the switch
  // replaces it. A window from 200 to 700 m moves by 50 m per arrow key.
  const SectionWindow& w = options_.window;
  const double across = (w.xTo - w.xFrom) * kKeyMove;
  const double down = (w.depthTo - w.depthFrom) * kKeyMove;
  const double middleX = (w.xFrom + w.xTo) / 2;
  const double middleDepth = (w.depthFrom + w.depthTo) / 2;
  switch (event->key()) {
    case Qt::Key_Plus:
    // On many keyboards + is Shift with =, so the bare key zooms in too.
    case Qt::Key_Equal:
      options_.window = ZoomedWindow(w, section_, middleX, middleDepth, 1 / kZoomPerNotch);
      break;
    case Qt::Key_Minus:
      options_.window = ZoomedWindow(w, section_, middleX, middleDepth, kZoomPerNotch);
      break;
    case Qt::Key_Left: options_.window = PannedWindow(w, section_, -across, 0); break;
    case Qt::Key_Right: options_.window = PannedWindow(w, section_, across, 0); break;
    case Qt::Key_Up: options_.window = PannedWindow(w, section_, 0, -down); break;
    case Qt::Key_Down: options_.window = PannedWindow(w, section_, 0, down); break;
    case Qt::Key_Home: options_.window = WholeSection(section_); break;
    // Keys not used here go to the base class, which lets the parent widget have them.
    default: return QWidget::keyPressEvent(event);
  }
  update();
}

void SectionPlot::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !section_.Usable()) return;
  dragFrom_ = event->position();
  // Each move is reckoned from this saved window and the starting point, not from the last move,
  // so rounding does not add up and bringing the pointer back brings the window back.
  dragWindow_ = options_.window;
  setCursor(Qt::ClosedHandCursor);
}

// The window follows the pointer: what was under it when the drag began stays under it.
void SectionPlot::mouseMoveEvent(QMouseEvent* event) {
  if (dragFrom_ && (event->buttons() & Qt::LeftButton)) {
    const QRectF plot = Layout().plot;
    // With no plot area there is no scale to turn pixels into metres.
    if (plot.width() > 0 && plot.height() > 0) {
      const QPointF moved = event->position() - *dragFrom_;
      options_.window = DraggedWindow(dragWindow_, section_, plot.width(), plot.height(),
                                      moved.x(), moved.y());
      update();
    }
  }
  // Comes after the window has moved, so the reading belongs to what is now under the pointer.
  Probe(event->position());
}

void SectionPlot::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing another button during a drag does not end it.
  if (event->button() != Qt::LeftButton) return;
  dragFrom_.reset();
  unsetCursor();
}

// No more moves arrive once the pointer is outside, so the last reading has to be withdrawn here.
void SectionPlot::leaveEvent(QEvent*) { emit Probed(std::nullopt); }

void SectionPlot::Probe(QPointF at) {
  if (!section_.Usable()) return;
  const auto place = Layout().FromPlot(at);
  if (!place) {
    emit Probed(std::nullopt);
    return;
  }
  // A place without a value is still sent, with NaN, so listeners can tell it from a pointer off
  // the plot.
  emit Probed(SectionProbe{place->first, place->second,
                           SectionValueAt(section_, place->first, place->second)});
}

}  // namespace quilmar
