// "Calc" and "Stop": the busy state around the sweep, and what the sweep asks of the
// window while it runs (navigator, panels, progress, the event pump, the charts and the
// section image).
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "app/image_panel.h"
#include "app/main_window.h"
#include "app/qt_text.h"
#include "app/section_view.h"
#include "app/updown_arrows.h"
#include "core/messages.h"
#include "display/charts.h"
#include "display/grid_image.h"
#include "display/section_image.h"

namespace quilmar {

namespace {

// Sets a flag for as long as it lives, also when the work in between throws.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

void TfrmMain::OnCalcClicked() {
  // A click handled while the sweep pumps events (after a confirmed Stop has enabled the
  // button again) would start a second sweep inside the first.
  if (sweepRunning_) return;
  if (gridNameEdit_->text().isEmpty()) {
    platform_.ShowMessage(msg::kGridNameRequired);
    gridNameEdit_->setFocus();
    return;
  }

  calcButton_->setEnabled(false);
  exitButton_->hide();
  stopButton_->show();
  sectionNEdit_->setEnabled(false);
  sectionNArrows_->setEnabled(false);
  saveGridButton_->setEnabled(false);

  const SweepFieldTexts fields{ToUtf8(startDepthEdit_->text()), ToUtf8(endDepthEdit_->text()),
                               ToUtf8(firstNEdit_->text()), ToUtf8(lastNEdit_->text()),
                               ToUtf8(nStepEdit_->text())};
  // The busy state ends however the sweep ends.
  auto leaveBusyState = [this] {
    calcButton_->setEnabled(true);
    exitButton_->show();
    stopButton_->hide();
    const bool ready = session_.ResultsReady;
    sectionNEdit_->setEnabled(ready);
    sectionNArrows_->setEnabled(ready);
    saveGridButton_->setEnabled(ready);
  };
  {
    FlagScope running(sweepRunning_);
    try {
      RunTngSweep(session_, fields, DecimalSeparator(), *this);
    } catch (...) {
      session_.StopRequested = false;
      exitAfterSweep_ = false;
      leaveBusyState();
      throw;
    }
  }
  leaveBusyState();

  if (exitAfterSweep_) {
    exitAfterSweep_ = false;
    OnExitClicked();
  }
}

void TfrmMain::OnStopClicked() {
  if (platform_.ShowCaptionedBox(msg::kCancelCalculation, msg::kWarningCaption,
                                 BoxButtons::YesNo) != BoxAnswer::Yes) {
    return;
  }
  session_.StopRequested = true;
  calcButton_->setEnabled(true);
  exitButton_->show();
  stopButton_->hide();
}

void TfrmMain::ClearPictures() {
  const int width = session_.ImageWidth;
  const int height = session_.ImageHeight;
  for (ImagePanel* panel : {profileChart_, gnMaxChart_, sectionImage_, depthChart_}) {
    panel->Show([width, height](Canvas& canvas) { BlankPanel(canvas, width, height); });
  }
  // The section's rows are about to change or go.
  if (sectionView_ != nullptr) sectionView_->ClearSection();
  sourcePicks_.reset();
}

void TfrmMain::ShowMessage(std::string_view text) { platform_.ShowMessage(text); }

BoxAnswer TfrmMain::ShowCaptionedBox(std::string_view text, std::string_view caption,
                                     BoxButtons buttons) {
  return platform_.ShowCaptionedBox(text, caption, buttons);
}

void TfrmMain::ShowSweptRange(int32_t firstN, int32_t lastN, int32_t step, int32_t shownN) {
  sectionNArrows_->SetRange(firstN, lastN);
  sectionNArrows_->SetIncrement(step);
  sectionNArrows_->SetPosition(shownN);  // and its bound edit
}

void TfrmMain::ShowCurrentN(int32_t n) { sectionNArrows_->SetPosition(n); }

void TfrmMain::StartProgress(int32_t stepCount, int32_t) {
  progressBar_->setRange(0, stepCount);
  progressBar_->setValue(0);
}

void TfrmMain::AdvanceProgress() { progressBar_->setValue(progressBar_->value() + 1); }

void TfrmMain::HandlePendingEvents() { platform_.ProcessEventsOnce(); }

// The drawings take copies of the sequences: a panel draws its chart again when it moves
// to a screen of another scale.
void TfrmMain::ShowProfile(const GrowableSequence& x, const GrowableSequence& y) {
  profileChart_->Show([this, x, y](Canvas& canvas) {
    quilmar::DrawProfileChart(canvas, session_.ImageSize(), x, y);
  });
}

void TfrmMain::ShowGnMaxByN(const GrowableSequence& x, const GrowableSequence& y) {
  gnMaxChart_->Show([this, x, y](Canvas& canvas) {
    quilmar::DrawGnMaxChart(canvas, session_.ImageSize(), x, y);
  });
}

void TfrmMain::ShowDepthByN(const GrowableSequence& x, const GrowableSequence& y) {
  depthChart_->Show([this, x, y](Canvas& canvas) {
    quilmar::DrawDepthChart(canvas, session_.ImageSize(), x, y);
  });
}

void TfrmMain::ShowSection() {
  BusyCursor busy(platform_);
  PaintSection();
}

void TfrmMain::PaintSection() {
  // The panel calls it at once (the probe reads the raster) and again for each device
  // scale it is shown at.
  sectionImage_->Overlay([this](Canvas& canvas) {
    ShowSectionImage(session_.Profile(), session_.Section(), session_.Image(), canvas);
  });
  RenewSectionView();
}

}  // namespace quilmar
