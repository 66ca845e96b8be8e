// Browsing the results of a finished sweep: another N* by Enter in its field or by the
// arrows, values read off the two N charts by a click, and the probe over the image.
#include <QLabel>
#include <QLineEdit>

#include "app/main_window.h"
#include "app/qt_text.h"
#include "app/updown_arrows.h"
#include "core/messages.h"
#include "core/number_text.h"
#include "display/browsing.h"
#include "engine/tng_field.h"

namespace quilmar {

void TfrmMain::ShowSectionOf(int32_t n) {
  BusyCursor busy(platform_);
  session_.NCurrent = n;
  ComputeTngField(session_.Profile(), session_.Section(), n);
  PaintSection();
}

void TfrmMain::OnSectionNEntered() {
  if (!session_.ResultsReady || sectionNEdit_->text().isEmpty()) return;
  const std::string text = ToUtf8(sectionNEdit_->text());
  const std::optional<int32_t> typed = ParseInt32(text);
  if (!typed) {
    platform_.ShowCaptionedBox(msg::NotANumber(text), msg::kErrorCaption, BoxButtons::Ok);
    sectionNEdit_->setFocus();
    return;
  }

  const StepRuleResult stepped = ApplyStepRule(*typed, session_.NStep);
  if (stepped.corrected) {
    sectionNEdit_->setText(QString::number(stepped.n));
    platform_.ShowMessage(msg::kNCorrectedForStep);
  }
  if (const auto refusal = SweepRangeRefusal(session_, stepped.n)) {
    platform_.ShowMessage(*refusal);
    // The field names the N* whose section is on show, which Save grid writes.
    sectionNEdit_->setText(QString::number(session_.NCurrent));
    return;
  }

  ShowSectionOf(stepped.n);
  session_.SuppressNavigatorEvents = true;
  sectionNArrows_->SetPosition(stepped.n);
  session_.SuppressNavigatorEvents = false;
}

void TfrmMain::OnSectionNArrowsChanging(int newPosition) {
  if (session_.SuppressNavigatorEvents || !session_.ResultsReady) return;
  ShowSectionOf(newPosition);
}

void TfrmMain::ShowChartReading(ResultChart chart, int x, int y) {
  if (!session_.ResultsReady) return;
  const std::string text =
      ChartClickText(session_, chart, x, y, kPanelWidth, kPanelHeight, DecimalSeparator());
  if (!text.empty()) SetCaption(chartReadingLabel_, text);
}

void TfrmMain::OnGnMaxChartReleased(int x, int y) { ShowChartReading(ResultChart::GnMax, x, y); }

void TfrmMain::OnDepthChartReleased(int x, int y) { ShowChartReading(ResultChart::Depth, x, y); }

void TfrmMain::OnSectionImageMouseMove(int x, int y) {
  if (!session_.ResultsReady) return;
  const std::optional<std::string> text =
      ProbeText(session_.Profile(), session_.Section(), session_.Image(), x, y, DecimalSeparator());
  if (text) SetCaption(probeLabel_, *text);
}

}  // namespace quilmar
