// The section drawn large in the section view: axes in metres, colour bar, the pick
// marked; the wheel zooms about the pointer, a drag pans, and the pointer is probed. From
// the keyboard: + and - zoom about the middle, the arrow keys move by a tenth, Home
// shows the whole section.
//
// It shows a view of the session's section that the main window renews after every
// recomputation (browsing, a sweep) and withdraws before the section's rows change.
#pragma once

#include <QPoint>
#include <QWidget>
#include <optional>
#include <string>

#include "display/qt_section_figure.h"
#include "display/section_colours.h"

namespace quilmar {

// The section's value under the pointer; value NaN where the section has none.
struct SectionProbe {
  double x;
  double depth;
  double value;
};

class SectionPlot : public QWidget {
  Q_OBJECT

 public:
  explicit SectionPlot(QWidget* parent = nullptr);

  // A section of the same extent keeps the zoom (browsing to another N*); another extent
  // shows it whole.
  void SetSection(const SectionGridView& section, std::vector<SectionMark> marks,
                  std::string title);
  void ClearSection();
  bool HasSection() const { return section_.Usable(); }

  // 0 fills the plot's room; above 0 keeps the proportions at that exaggeration.
  void SetVerticalExaggeration(double exaggeration);
  void ShowWholeSection();

  const SectionGridView& Section() const { return section_; }
  const SectionShading& Shading() const { return shading_; }
  const SectionFigureOptions& Options() const { return options_; }

 signals:
  // Nothing when the pointer is off the plot.
  void Probed(std::optional<SectionProbe> probe);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  SectionFigureLayout Layout() const;
  void Probe(QPointF at);

  SectionGridView section_;
  SectionShading shading_;
  SectionFigureOptions options_;
  std::optional<QPointF> dragFrom_;  // the pointer where the drag began
  SectionWindow dragWindow_;         // the window then
};

}  // namespace quilmar
