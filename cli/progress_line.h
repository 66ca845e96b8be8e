// The progress bar of a sweep on a terminal: N* done of the total, elapsed and remaining
// time, redrawn in place.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace quilmar {

// "0:07", "12:05", "1:02:03" (whole seconds, rounded down; below zero counts as zero).
std::string DurationText(double seconds);

// "[########------------]  37/100 N*  elapsed 0:03  remaining 0:05"; the remaining time
// is the elapsed time per N* times the N* left, "--:--" before the first one is done.
std::string ProgressLineText(int32_t done, int32_t total, double elapsedSeconds);

// Draws the line on a terminal as the sweep advances, at most ten times a second, and
// always for the last N*; Finish ends it with a line feed.
class ProgressBar {
 public:
  using Clock = std::chrono::steady_clock;
  explicit ProgressBar(std::ostream& terminal) : terminal_(terminal) {}

  void Start(int32_t total);
  void Advance() { ++done_; }
  void Draw();  // throttled; the caller calls it whenever it may
  void Finish();

 private:
  void DrawAt(Clock::time_point now, bool force);

  std::ostream& terminal_;
  int32_t total_ = 0;
  int32_t done_ = 0;
  int32_t drawnDone_ = -1;
  Clock::time_point start_{};
  Clock::time_point lastDraw_{};
  bool drawn_ = false;
};

}  // namespace quilmar
