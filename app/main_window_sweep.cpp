// "Calc" and "Stop": the busy state around the sweep, and what the sweep asks of the
// window while it runs (navigator, panels, progress, the event pump, the charts and the
// section image).
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "app/image_panel.h"
#include "app/main_window.h"
#include "app/qt_text.h"
#include "app/updown_arrows.h"
#include "display/charts.h"
#include "display/grid_image.h"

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

void TfrmMain::btn_calcClick() {
  // A click handled while the sweep pumps events (after a confirmed Stop has enabled the
  // button again) would start a second sweep inside the first.
  if (sweepRunning_) return;
  if (txt_grid->text().isEmpty()) {
    platform_.ShowMessage("Output grid file name is required field.");
    txt_grid->setFocus();
    return;
  }

  btn_calc->setEnabled(false);
  btn_exit->hide();
  btn_stop->show();
  txt_uba->setEnabled(false);
  ud_uba->setEnabled(false);
  btn_save->setEnabled(false);

  const SweepFieldTexts fields{ToUtf8(txt_start->text()), ToUtf8(txt_end->text()),
                               ToUtf8(txt_sin1->text()), ToUtf8(txt_sin2->text()),
                               ToUtf8(txt_step->text())};
  // The busy state ends however the sweep ends.
  auto leaveBusyState = [this] {
    btn_calc->setEnabled(true);
    btn_exit->show();
    btn_stop->hide();
    const bool ready = session_.ResultsReady;
    txt_uba->setEnabled(ready);
    ud_uba->setEnabled(ready);
    btn_save->setEnabled(ready);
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
    btn_exitClick();
  }
}

void TfrmMain::btn_stopClick() {
  if (platform_.ShowCaptionedBox("Cancel calculation?", "Warning", BoxButtons::YesNo) !=
      BoxAnswer::Yes) {
    return;
  }
  session_.StopRequested = true;
  btn_calc->setEnabled(true);
  btn_exit->show();
  btn_stop->hide();
}

void TfrmMain::BlankPanels() {
  for (ImagePanel* panel : {img_m, img_gn, img_uba, img_depth}) {
    BlankPanel(panel->Picture(), session_.ImageWidth, session_.ImageHeight);
    panel->Refresh();
  }
}

void TfrmMain::ShowMessage(std::string_view text) { platform_.ShowMessage(text); }

BoxAnswer TfrmMain::ShowCaptionedBox(std::string_view text, std::string_view caption,
                                     BoxButtons buttons) {
  return platform_.ShowCaptionedBox(text, caption, buttons);
}

void TfrmMain::SetNavigatorRange(int32_t minimum, int32_t maximum, int32_t increment,
                                 int32_t position) {
  ud_uba->SetRange(minimum, maximum);
  ud_uba->SetIncrement(increment);
  ud_uba->SetPosition(position);  // and txt_uba, its bound edit
}

void TfrmMain::SetNavigatorPosition(int32_t n) { ud_uba->SetPosition(n); }

void TfrmMain::ResetProgress(int32_t maximum, int32_t) {
  ProgressBar1->setRange(0, maximum);
  ProgressBar1->setValue(0);
}

void TfrmMain::AdvanceProgress() { ProgressBar1->setValue(ProgressBar1->value() + 1); }

void TfrmMain::PumpEvents() { platform_.ProcessEventsOnce(); }

void TfrmMain::DrawProfileChart(const GrowableSequence& x, const GrowableSequence& y) {
  quilmar::DrawProfileChart(img_m->Picture(), session_, x, y);
  img_m->Refresh();
}

void TfrmMain::DrawGnMaxChart(const GrowableSequence& x, const GrowableSequence& y) {
  quilmar::DrawGnMaxChart(img_gn->Picture(), session_, x, y);
  img_gn->Refresh();
}

void TfrmMain::DrawDepthChart(const GrowableSequence& x, const GrowableSequence& y) {
  quilmar::DrawDepthChart(img_depth->Picture(), session_, x, y);
  img_depth->Refresh();
}

void TfrmMain::ShowSection() {
  BusyCursor busy(platform_);
  PaintSection();
}

void TfrmMain::PaintSection() {
  RenderGridImage(session_);
  PaintGridImage(session_, img_uba->Picture());
  img_uba->Refresh();
}

}  // namespace quilmar
