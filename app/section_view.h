// The section view: a resizable window with the section on show large, its axes in
// metres, the colour bar and the sweep's pick; a choice of vertical exaggeration, the
// whole section at a click, the probe under the pointer, and export to PNG, SVG or PDF.
// The main window renews it as the user browses.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "app/platform.h"
#include "display/qt_section_figure.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace quilmar {

class SectionPlot;
struct SectionProbe;

class SectionView : public QWidget {
  Q_OBJECT

 public:
  SectionView(Platform& platform, QWidget* parent);

  // A view of the session's section (valid until its rows change), the marks to draw,
  // the title, and the name proposed for an export.
  void ShowSection(const SectionGridView& section, std::vector<SectionMark> marks,
                   std::string title, std::string exportName);
  // The section is about to change or is gone.
  void ClearSection();

  SectionPlot& Plot() { return *plot_; }

 private:
  void ShowProbe(const std::optional<SectionProbe>& probe);
  void Export();

  Platform& platform_;
  SectionPlot* plot_ = nullptr;
  QComboBox* exaggerationBox_ = nullptr;
  QPushButton* wholeButton_ = nullptr;
  QPushButton* exportButton_ = nullptr;
  QLabel* probeLabel_ = nullptr;
  std::string exportName_;
  std::string exportFolder_;  // where the last export went
};

}  // namespace quilmar
