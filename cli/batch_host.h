// The sweep's view of the window when the batch tool runs it.
//
// Messages go to standard error as lines; the progress bar goes to a terminal when there
// is one; the charts are drawn on canvases of the window's panel size when pictures are
// wanted; and after each N* the place of that section's largest Gn is noted for the
// summary and its closed maxima are followed for the source picks. Nothing ever asks to
// stop.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/progress_line.h"
#include "report/sweep_summary.h"
#include "display/canvas.h"
#include "display/panel_size.h"
#include "display/section_raster.h"
#include "picks/source_picks.h"
#include "session/field_sweep.h"

namespace quilmar {

class BatchSweepHost : public SweepHost {
 public:
  // The sweep's parts that the host reads as it goes: the profile, section and results
  // for the peaks and sources of each swept N*, the image for the size of the charts.
  struct Observed {
    const ProfileData& profile;
    const SectionData& section;
    const SweepResults& results;
    const SectionRaster& image;
  };
  // `progress` may be null (no bar). With `drawCharts` the three charts are drawn, their
  // text through `text` (may be null: no text).
  BatchSweepHost(const Observed& observed, std::ostream& messages, ProgressBar* progress,
                 bool drawCharts, const TextRenderer* text);

  void ShowMessage(std::string_view text) override;
  BoxAnswer ShowCaptionedBox(std::string_view text, std::string_view caption,
                             BoxButtons buttons) override;

  void ClearPictures() override;
  void StartProgress(int32_t stepCount, int32_t nStep) override;
  void AdvanceProgress() override;
  void HandlePendingEvents() override;
  void ShowProfile(const GrowableSequence& x, const GrowableSequence& cba) override;
  void ShowGnMaxByN(const GrowableSequence& n, const GrowableSequence& gnMax) override;
  void ShowDepthByN(const GrowableSequence& n, const GrowableSequence& z) override;
  // The section on show is not drawn: the batch tool draws the sections it saves itself.

  // The peak of every section noted so far, by N*.
  SectionPeaks& Peaks() { return peaks_; }
  // The node of every swept section's largest Gn (flat sections too), by N*.
  const SectionPeaks& GnMaxNodes() const { return gnMaxNodes_; }
  // Every message shown, in order.
  const std::vector<std::string>& Messages() const { return shownMessages_; }
  // The last message shown; empty when there was none.
  std::string LastMessage() const { return shownMessages_.empty() ? std::string() : shownMessages_.back(); }
  // The sources read from the sections of the last sweep, strongest first.
  std::vector<SourcePick> SourcePicks() const { return sources_.Picks(); }
  // What the sources' reading measured of the last sweep's noise.
  const SeriesNoise& SourceNoise() const { return sources_.Noise(); }
  // True when the sections named readings (see SourceTracker::NamesReadings).
  bool SourceReadings() const { return sources_.NamesReadings(); }
  // The chart panels; null without drawCharts.
  const Canvas* ProfileChart() const { return profile_.get(); }
  const Canvas* GnMaxChart() const { return gnMax_.get(); }
  const Canvas* DepthChart() const { return depth_.get(); }

 private:
  Observed observed_;
  std::ostream& messages_;
  ProgressBar* progress_;
  SectionPeaks peaks_;
  SectionPeaks gnMaxNodes_;
  std::vector<std::string> shownMessages_;
  SourceTracker sources_;
  std::unique_ptr<Canvas> profile_;
  std::unique_ptr<Canvas> gnMax_;
  std::unique_ptr<Canvas> depth_;
};

}  // namespace quilmar
