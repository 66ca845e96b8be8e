// The sweep's progress line.
#include "cli/progress_line.h"

#include <cmath>

#include "core/number_text.h"

namespace quilmar {

namespace {

// Draws a sweep's progress on one terminal line. Start sets the total and the clock, Advance only
// counts, and Draw passes through DrawAt, which decides whether the screen changes. Finish forces
// out the last count and ends the line, so Start has to come before the others for the times to
// mean anything.
constexpr int kBarWidth = 20;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

std::string TwoDigits(int64_t value) {
  std::string text = FormatInteger(value);
  if (value < 10) text.insert(text.begin(), '0');
  return text;
}

}  // namespace

std::string DurationText(double seconds) {
  // NaN fails the comparison, so it counts as zero like infinities and negatives. 3723.9 becomes
  // 3723 and reads 1:02:03.
  const int64_t total = seconds > 0 && std::isfinite(seconds)
                            ? static_cast<int64_t>(std::floor(seconds))
                            : 0;
  const int64_t hours = total / 3600;
  const int64_t minutes = total / 60 % 60;
  const int64_t rest = total % 60;
  if (hours > 0) return FormatInteger(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(rest);
  return FormatInteger(minutes) + ":" + TwoDigits(rest);
}

std::string ProgressLineText(int32_t done, int32_t total, double elapsedSeconds) {
  // The product is taken in 64 bits so that a large count cannot overflow. 50 of 80 fills 1000 /
  // 80 = 12 cells; a total of zero shows a full bar.
  const int filled =
      total > 0 ? static_cast<int>(static_cast<int64_t>(done) * kBarWidth / total) : kBarWidth;
  std::string text = "[";
  for (int i = 0; i < kBarWidth; ++i) text += i < filled ? '#' : '-';
  text += "]  " + FormatInteger(done) + "/" + FormatInteger(total) + " N*  elapsed " +
          DurationText(elapsedSeconds) + "  remaining ";
  if (done > 0) {
    text += DurationText(elapsedSeconds / done * (total - done));
  } else {
    text += "--:--";
  }
  return text;
}

void ProgressBar::Start(int32_t total) {
  total_ = total;
  done_ = 0;
  drawnDone_ = -1;
  start_ = Clock::now();
  lastDraw_ = start_;
  drawn_ = false;
}

void ProgressBar::Draw() { DrawAt(Clock::now(), false); }

void ProgressBar::DrawAt(Clock::time_point now, bool force) {
  if (drawn_ && done_ == drawnDone_) return;
  // The first draw and the last N* pass whatever the interval.
  if (drawn_ && !force && done_ != total_ && now - lastDraw_ < kRedrawInterval) return;
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  // A carriage return and a clear to the end of the line redraw it in place.
  terminal_ << '\r' << ProgressLineText(done_, total_, elapsed) << "\x1b[K" << std::flush;
  lastDraw_ = now;
  drawnDone_ = done_;
  drawn_ = true;
}

void ProgressBar::Finish() {
  // A bar never drawn leaves no stray line feed.
  if (!drawn_) return;
  DrawAt(Clock::now(), true);
  terminal_ << '\n' << std::flush;
  drawn_ = false;
}

}  // namespace quilmar
