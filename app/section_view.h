// The section view: a resizable window with the section on show large, its axes in
// metres, the colour bar and the sweep's pick; a choice of vertical exaggeration, the
// whole section at a click, the probe under the pointer, and export to PNG, SVG or PDF.
// The main window renews it as the user browses.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/platform.h"
#include "display/qt_section_figure.h"

class QCheckBox;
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

  // The sources read from the sweep, as marks; asked for only while "Sources" is on (they
  // take a while to find), and again for each section shown.
  using SourceMarks = std::function<std::vector<SectionMark>()>;
  void SetSourceMarks(SourceMarks sourceMarks) { sourceMarks_ = std::move(sourceMarks); }

  // A view of the session's section (valid until its rows change), the sweep's pick, the
  // title, and the name proposed for an export.
  void ShowSection(const SectionGridView& section, SectionMark pick, std::string title,
                   std::string exportName);
  // The section is about to change or is gone.
  void ClearSection();

  SectionPlot& Plot() { return *plot_; }

 private:
  void ShowProbe(const std::optional<SectionProbe>& probe);
  // The pick, and the sources when they are on.
  std::vector<SectionMark> Marks() const;
  void Export();

  Platform& platform_;
  SectionPlot* plot_ = nullptr;
  QComboBox* exaggerationBox_ = nullptr;
  QCheckBox* sourcesBox_ = nullptr;
  QPushButton* wholeButton_ = nullptr;
  QPushButton* exportButton_ = nullptr;
  QLabel* probeLabel_ = nullptr;
  SourceMarks sourceMarks_;
  std::optional<SectionMark> pick_;
  SectionGridView section_;
  std::string title_;
  std::string exportName_;
  std::string exportFolder_;  // where the last export went
};

}  // namespace quilmar
