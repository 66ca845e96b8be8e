// The batch tool's sweep host.
#include "cli/batch_host.h"

#include "display/charts.h"

namespace quilmar {

// Turns the sweep's callbacks into text lines, progress steps and chart drawings, and gathers
// peaks and sources on the way. StartProgress resets the source tracker; AdvanceProgress then
// files the current section under the last swept N*, so the sweep must call it before it replaces
// that section. The canvases exist only with drawCharts, and each use of one tests its pointer
// first. observed_ holds references, so the sweep's parts must outlive the host.
BatchSweepHost::BatchSweepHost(const Observed& observed, std::ostream& messages,
                               ProgressBar* progress, bool drawCharts,
                               const TextRenderer* text)
    : observed_(observed), messages_(messages), progress_(progress) {
  if (drawCharts) {
    profile_ = std::make_unique<Canvas>(kPanelWidth, kPanelHeight, text);
    gnMax_ = std::make_unique<Canvas>(kPanelWidth, kPanelHeight, text);
    depth_ = std::make_unique<Canvas>(kPanelWidth, kPanelHeight, text);
  }
}

void BatchSweepHost::ShowMessage(std::string_view text) {
  shownMessages_.emplace_back(text);
  messages_ << text << '\n' << std::flush;
}

BoxAnswer BatchSweepHost::ShowCaptionedBox(std::string_view text, std::string_view caption,
                                           BoxButtons buttons) {
  // The joined string is a temporary that ShowMessage sees through a view; it lives until the call
  // returns, and ShowMessage keeps its own copy.
  ShowMessage(caption.empty() ? text : std::string(caption) + ": " + std::string(text));
  // Nobody is there to answer, so a box with any buttons but a lone Ok is declined.
  return buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::No;
}

void BatchSweepHost::ClearPictures() {
  for (Canvas* panel : {profile_.get(), gnMax_.get(), depth_.get()}) {
    if (panel) BlankPanel(*panel, observed_.image.ImageWidth, observed_.image.ImageHeight);
  }
}

void BatchSweepHost::StartProgress(int32_t stepCount, int32_t) {
  sources_.Reset();  // a new sweep begins
  if (progress_) progress_->Start(stepCount);
}

void BatchSweepHost::AdvanceProgress() {
  // The section of the N* just recorded is still the current one.
  const Observed& o = observed_;
  // back() needs an element, and without a swept N* there is no key to file the section under.
  if (!o.results.SweptN.empty()) {
    const auto nStar = static_cast<int32_t>(o.results.SweptN.back());
    peaks_[nStar] = LocateSectionPeak(o.profile, o.section);
    gnMaxNodes_[nStar] = LocateGnMaxNode(o.profile, o.section);
    sources_.Observe(o.profile, o.section, nStar);
  }
  if (progress_) progress_->Advance();
}

void BatchSweepHost::HandlePendingEvents() {
  if (progress_) progress_->Draw();
}

void BatchSweepHost::ShowProfile(const GrowableSequence& x, const GrowableSequence& y) {
  if (profile_) quilmar::DrawProfileChart(*profile_, observed_.image.ImageSize(), x, y);
}

void BatchSweepHost::ShowGnMaxByN(const GrowableSequence& x, const GrowableSequence& y) {
  if (gnMax_) quilmar::DrawGnMaxChart(*gnMax_, observed_.image.ImageSize(), x, y);
}

void BatchSweepHost::ShowDepthByN(const GrowableSequence& x, const GrowableSequence& y) {
  if (depth_) quilmar::DrawDepthChart(*depth_, observed_.image.ImageSize(), x, y);
}

}  // namespace quilmar
