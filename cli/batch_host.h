// The sweep's view of the window when the batch tool runs it.
//
// Messages go to standard error as lines; the progress bar goes to a terminal when there
// is one; the charts are drawn on canvases of the window's panel size when pictures are
// wanted; and after each N* the place of that section's largest Gn is noted for the
// summary. Nothing ever asks to stop.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "cli/progress_line.h"
#include "cli/sweep_summary.h"
#include "engine/tng_sweep.h"
#include "display/canvas.h"
#include "display/panel_size.h"

namespace quilmar {

class BatchSweepHost : public SweepHost {
 public:
  // `progress` may be null (no bar). With `drawCharts` the three charts are drawn, their
  // text through `text` (may be null: no text).
  BatchSweepHost(TngSession& session, std::ostream& messages, ProgressBar* progress,
                 bool drawCharts, const TextRenderer* text);

  void ShowMessage(std::string_view text) override;
  BoxAnswer ShowCaptionedBox(std::string_view text, std::string_view caption,
                             BoxButtons buttons) override;

  void SetNavigatorRange(int32_t, int32_t, int32_t, int32_t) override {}
  void SetNavigatorPosition(int32_t) override {}
  void BlankPanels() override;
  void ResetProgress(int32_t maximum, int32_t step) override;
  void AdvanceProgress() override;
  void PumpEvents() override;
  void DrawProfileChart(const GrowableSequence& x, const GrowableSequence& y) override;
  void DrawGnMaxChart(const GrowableSequence& x, const GrowableSequence& y) override;
  void DrawDepthChart(const GrowableSequence& x, const GrowableSequence& y) override;
  void ShowSection() override {}  // the batch tool draws the sections it saves itself

  // The last message shown, empty when there was none.
  const std::string& LastMessage() const { return lastMessage_; }
  // The peak of every section noted so far, by N*.
  SectionPeaks& Peaks() { return peaks_; }
  // The chart panels; null without drawCharts.
  const Canvas* ProfileChart() const { return profile_.get(); }
  const Canvas* GnMaxChart() const { return gnMax_.get(); }
  const Canvas* DepthChart() const { return depth_.get(); }

 private:
  TngSession& session_;
  std::ostream& messages_;
  ProgressBar* progress_;
  std::string lastMessage_;
  SectionPeaks peaks_;
  std::unique_ptr<Canvas> profile_;
  std::unique_ptr<Canvas> gnMax_;
  std::unique_ptr<Canvas> depth_;
};

}  // namespace quilmar
