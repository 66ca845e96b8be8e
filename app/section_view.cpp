// The section view's window: its controls around the plot, and the export.
#include "app/section_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "app/dialog_folder.h"
#include "app/enter_presses_button.h"
#include "app/qt_text.h"
#include "app/section_figure_file.h"
#include "app/section_plot.h"
#include "app/window_fit.h"
#include "core/messages.h"

namespace quilmar {

namespace {

// Room for a wide section with its axes and colour bar, on a screen large enough for it.
constexpr QSize kViewSize{900, 520};

// PNG comes first to agree with the default extension that Export passes. A type added here also
// needs its ending in FigureFormatOf, or Export refuses the file.
constexpr const char* kFigureFilter =
    "PNG image (*.png);;SVG drawing (*.svg);;PDF document (*.pdf)";

// The exaggerations offered; 0 lets the plot fill the window.
struct Exaggeration {
  const char* text;
  double value;
};
// The first entry is the one in force at the start: the combo box selects it when filled, and the
// constructor hands its value to the plot.
constexpr Exaggeration kExaggerations[] = {
    {"1 (true proportions)", 1.0}, {"2", 2.0}, {"5", 5.0}, {"10", 10.0}, {"Fill the window", 0.0},
};

// Whole metres, halves rounded away from zero (12.5 becomes "13 m"), so no decimal separator is
// needed.
QString Metres(double v) { return QString::number(std::lround(v)) + QStringLiteral(" m"); }

}  // namespace

// `Qt::Window` makes this a window of its own even with a parent. The widgets created here are its
// children and are deleted with it, so the plain pointers need no cleanup.
SectionView::SectionView(Platform& platform, QWidget* parent)
    : QWidget(parent, Qt::Window), platform_(platform) {
  setObjectName(QStringLiteral("sectionView"));
  setWindowTitle(QStringLiteral("Section view - Quilmar"));

  plot_ = new SectionPlot(this);
  plot_->setObjectName(QStringLiteral("sectionPlot"));
  plot_->setToolTip(QStringLiteral(
      "Wheel or + and -: zoom. Drag or the arrow keys: move the section. Home: all of it."));

  auto* exaggerationLabel = new QLabel(QStringLiteral("&Vertical exaggeration"), this);
  exaggerationBox_ = new QComboBox(this);
  exaggerationBox_->setObjectName(QStringLiteral("exaggerationBox"));
  for (const Exaggeration& e : kExaggerations) {
    // The factor travels as the item's data, which the handler below reads back; the text is free
    // to change.
    exaggerationBox_->addItem(QString::fromLatin1(e.text), e.value);
  }
  // Alt+V on the label moves the focus to the combo box.
  exaggerationLabel->setBuddy(exaggerationBox_);
  sourcesBox_ = new QCheckBox(QStringLiteral("&Sources"), this);
  sourcesBox_->setObjectName(QStringLiteral("sourcesBox"));
  sourcesBox_->setToolTip(QStringLiteral(
      "Mark the sources read from the whole sweep: depth, its range and the N* read at."));
  wholeButton_ = new QPushButton(QStringLiteral("&Whole section"), this);
  wholeButton_->setObjectName(QStringLiteral("wholeSectionButton"));
  wholeButton_->setToolTip(QStringLiteral("Show the whole section again after zooming."));
  exportButton_ = new QPushButton(QStringLiteral("E&xport..."), this);
  exportButton_->setObjectName(QStringLiteral("exportButton"));
  exportButton_->setToolTip(QStringLiteral("Save the figure as shown: PNG, SVG or PDF."));
  probeLabel_ = new QLabel(this);
  probeLabel_->setObjectName(QStringLiteral("sectionProbe"));
  probeLabel_->setTextFormat(Qt::PlainText);

  auto* controls = new QHBoxLayout;
  controls->addWidget(exaggerationLabel);
  controls->addWidget(exaggerationBox_);
  controls->addSpacing(16);
  controls->addWidget(sourcesBox_);
  controls->addStretch(1);
  controls->addWidget(wholeButton_);
  controls->addWidget(exportButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(controls);
  // The stretch gives the plot the height that the controls and the probe line do not need.
  layout->addWidget(plot_, 1);
  layout->addWidget(probeLabel_);

  connect(exaggerationBox_, &QComboBox::currentIndexChanged, this,
          [this] { plot_->SetVerticalExaggeration(exaggerationBox_->currentData().toDouble()); });
  connect(wholeButton_, &QPushButton::clicked, plot_, &SectionPlot::ShowWholeSection);
  connect(sourcesBox_, &QCheckBox::toggled, this, [this] {
    // Sends the same section again with a new list of marks; its extent is unchanged, so the zoom
    // stays.
    if (plot_->HasSection()) plot_->SetSection(section_, Marks(), title_);
  });
  connect(exportButton_, &QPushButton::clicked, this, &SectionView::Export);
  connect(plot_, &SectionPlot::Probed, this, &SectionView::ShowProbe);
  // The combo box was filled before its signal was connected, so the plot has not yet heard of the
  // first entry.
  plot_->SetVerticalExaggeration(kExaggerations[0].value);
  LetEnterPressButtons(this);
  // Starts in the empty state, with both buttons disabled. It uses the plot, the buttons and the
  // probe line, so it must come after they are created.
  ClearSection();
  // On a small or strongly scaled screen, no taller or wider than the room it has, so
  // that its title bar and controls stay on the screen.
  QSize size = kViewSize;
  const QScreen* screen =
      parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
  if (screen != nullptr) {
    // resize() sets the size without the window's frame, so room for the frame is taken off first.
    // Width and height are limited separately: room for 800 by 700 gives 800 by 520.
    size = size.boundedTo(screen->availableGeometry().size() - kWindowDecorations);
  }
  resize(size);
}

void SectionView::ShowSection(const SectionGridView& section, SectionMark pick, std::string title,
                              std::string exportName) {
  section_ = section;
  pick_ = std::move(pick);
  title_ = std::move(title);
  // Marks() reads `pick_`, so the pick must be stored first. The section and title are kept here
  // as well, for when the sources are switched on or off.
  plot_->SetSection(section_, Marks(), title_);
  exportName_ = std::move(exportName);
  wholeButton_->setEnabled(true);
  exportButton_->setEnabled(true);
}

std::vector<SectionMark> SectionView::Marks() const {
  std::vector<SectionMark> marks;
  if (pick_) marks.push_back(*pick_);
  // `sourceMarks_` may not have been set, and calling an empty std::function throws. The pick
  // stays first in the list, ahead of the sources.
  if (sourcesBox_->isChecked() && sourceMarks_) {
    for (SectionMark& mark : sourceMarks_()) marks.push_back(std::move(mark));
  }
  return marks;
}

// Both this window and the plot hold a view of the session's rows, and both must let go before
// those rows change. The title and export name may stay: their users check HasSection() first. The
// "Sources" choice is kept for the next section.
void SectionView::ClearSection() {
  section_ = SectionGridView{};
  pick_.reset();
  plot_->ClearSection();
  wholeButton_->setEnabled(false);
  exportButton_->setEnabled(false);
  probeLabel_->clear();
}

void SectionView::ShowProbe(const std::optional<SectionProbe>& probe) {
  if (!probe) {
    probeLabel_->clear();
    return;
  }
  // Four digits are what the colours tell apart; the separator is the user's.
  QString value = QStringLiteral("none");
  if (!std::isnan(probe->value)) {
    // QString::number writes a point whatever the locale, hence the replacement after it. With
    // four digits 0.0123456 reads 0.01235 and 12345.6 reads 1.235e+04.
    value = QString::number(probe->value, 'g', 4);
    value.replace(QLatin1Char('.'), QLatin1Char(platform_.DecimalSeparator()));
  }
  probeLabel_->setText(QStringLiteral("x = %1     depth = %2     Gn = %3")
                           .arg(Metres(probe->x), Metres(probe->depth), value));
}

void SectionView::Export() {
  // Beyond the disabled button, this keeps an export from starting without a section.
  if (!plot_->HasSection()) return;
  const std::optional<std::string> chosen = platform_.ChooseFileToSave(
      ProposedInFolder(exportName_, exportFolder_), kFigureFilter, "png");
  if (!chosen) return;
  // Remembered before the type is checked, so after a refused name the next dialog still opens in
  // this folder. Cancelling leaves the earlier folder in place.
  exportFolder_ = FolderOf(*chosen);
  const QString path = FromPathBytes(*chosen);
  const std::optional<FigureFormat> format = FigureFormatOf(path);
  // A name typed without an extension has been given "png" by the dialog, so this is for another
  // ending, such as "figure.tif".
  if (!format) {
    platform_.ShowMessage(std::string(msg::kFigureTypeUnknownPrefix) + *chosen);
    return;
  }
  // At fixed proportions the picture is as tall as the figure needs, without the view's
  // empty margins.
  QSize size = plot_->size();
  const SectionFigureOptions& options = plot_->Options();
  if (options.verticalExaggeration > 0) {
    const QFontMetricsF metrics(plot_->font(), plot_);
    // The width stays that of the view and only the height is fitted, rounded up so that the last
    // part of a pixel is not cut off. "Fill the window" has the value 0 and keeps the plot's own
    // height.
    size.setHeight(static_cast<int>(std::ceil(SectionFigureHeightFor(size.width(), options, metrics))));
  }
  // Font, shading and options come from the plot itself, so the file shows the same zoom, marks
  // and title as the screen.
  if (!WriteSectionFigure(path, *format, size, plot_->font(), plot_->Section(), plot_->Shading(),
                          options)) {
    platform_.ShowMessage(std::string(msg::kFigureWriteFailedPrefix) + *chosen);
  }
}

}  // namespace quilmar
