// The section view from the main window: opened by a double-click on the section image,
// by Alt+V or from the image's context menu, and renewed with every section the window
// shows; withdrawn before the section's rows change.
#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>

#include "app/image_panel.h"
#include "app/main_window.h"
#include "app/qt_text.h"
#include "app/section_view.h"
#include "app/window_texts.h"
#include "core/path_names.h"
#include "display/section_colours.h"
#include "display/section_maximum.h"
#include "picks/source_picks.h"
#include "gridfile/grid_saving.h"

namespace quilmar {

void TfrmMain::WireSectionView() {
  auto* open = new QAction(QStringLiteral("Section &view..."), this);
  open->setObjectName(QStringLiteral("openSectionView"));
  open->setShortcut(QKeySequence(Qt::ALT | Qt::Key_V));
  open->setShortcutContext(Qt::WindowShortcut);
  open->setToolTip(QStringLiteral(
      "Show the section large, with axes, colour bar and pick; zoom, probe and export it."));
  connect(open, &QAction::triggered, this, [this] { Guarded([this] { OpenSectionView(); }); });
  // On the image's context menu, where a user looks for what else the picture offers,
  // with the tooltip shown there.
  sectionImage_->addAction(open);
  sectionImage_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(sectionImage_, &QWidget::customContextMenuRequested, this, [this, open](QPoint at) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("sectionImageMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTipsVisible(true);
    menu->addAction(open);
    menu->popup(sectionImage_->mapToGlobal(at));
  });
  connect(sectionImage_, &ImagePanel::MouseDoubleClicked, this,
          [this] { Guarded([this] { OpenSectionView(); }); });
}

void TfrmMain::OpenSectionView() {
  if (sectionView_ == nullptr) {
    sectionView_ = new SectionView(platform_, this);
    sectionView_->SetSourceMarks([this] { return SourceMarks(); });
    RenewSectionView();
  }
  sectionView_->show();
  sectionView_->raise();
  sectionView_->activateWindow();
}

void TfrmMain::RenewSectionView() {
  if (sectionView_ == nullptr) return;
  const SectionGridView section = SectionOfSession(session_.Profile(), session_.Section());
  if (!session_.ResultsReady || !section.Usable()) {
    sectionView_->ClearSection();
    return;
  }
  SectionMark pick;
  if (const std::optional<SectionMaximum> peak = MaximumOfSection(section)) {
    pick = {peak->x, peak->depth, "Gn max"};
  }
  std::string title = SectionViewTitle(
      session_.NCurrent, ToUtf8(QFileInfo(profilePathEdit_->text()).fileName()));
  // Named as the grid of this N* would be, as a picture.
  const std::string exportName = ReplaceExtension(
      GridFileNameForN(ToPathBytes(gridNameEdit_->text()), session_.NCurrent), ".png");
  sectionView_->ShowSection(section, std::move(pick), std::move(title), exportName);
}

std::vector<SectionMark> TfrmMain::SourceMarks() {
  if (!session_.ResultsReady) return {};
  if (!sourcePicks_) {
    // Reads the sections of the sweep again, then puts back the one on show.
    BusyCursor busy(platform_);
    sourcePicks_ = PickSources(session_.Profile(), session_.Section(), session_.Results());
  }
  std::vector<SectionMark> marks;
  for (std::size_t i = 0; i < sourcePicks_->size(); ++i) {
    const SourcePick& pick = (*sourcePicks_)[i];
    marks.push_back({pick.distance, pick.depth,
                     SourceMarkLabel(i + 1, pick.depth, pick.depthLow, pick.depthHigh, pick.nStar,
                                     SourceKindName(pick.kind)),
                     pick.depthLow, pick.depthHigh});
  }
  return marks;
}

}  // namespace quilmar
