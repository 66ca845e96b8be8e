// The sweep over N*: checks the parameters, prepares the computation, runs the field
// for every N* from N1 to N2 by the step and records Gn max and its depth per N*.
//
// It reaches the window only through SweepHost, so tests and the batch tool drive it
// without one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/message_sink.h"
#include "core/tng_session.h"

namespace quilmar {

// What the sweep asks of the window. Every call happens on the caller's thread.
class SweepHost : public MessageSink {
 public:
  // ud_uba gets min, max (16-bit), increment and position; txt_uba the position's text.
  // The sweep sets SuppressNavigatorEvents around the call.
  virtual void SetNavigatorRange(int32_t minimum, int32_t maximum, int32_t increment,
                                 int32_t position) = 0;
  // txt_uba shows n and ud_uba moves to n (16-bit), SuppressNavigatorEvents set around it.
  virtual void SetNavigatorPosition(int32_t n) = 0;
  // Blank img_m, img_gn, img_uba and img_depth, in this order.
  virtual void BlankPanels() = 0;
  // Progress bar: Min 0, Position 0, the given Step and Max.
  virtual void ResetProgress(int32_t maximum, int32_t step) = 0;
  virtual void AdvanceProgress() = 0;  // Position + 1
  // Let the window handle its queued events once (Stop may set StopRequested).
  virtual void PumpEvents() = 0;
  // The three charts, each given copies of its two sequences (entry 0 a placeholder).
  virtual void DrawProfileChart(const GrowableSequence& x, const GrowableSequence& y) = 0;
  virtual void DrawGnMaxChart(const GrowableSequence& x, const GrowableSequence& y) = 0;
  virtual void DrawDepthChart(const GrowableSequence& x, const GrowableSequence& y) = 0;
  // RenderGridImage then PaintGridImage of the session's current section.
  virtual void ShowSection() = 0;
};

// The five parameter fields as the user typed them.
struct SweepFieldTexts {
  std::string startDepth;  // h1, metres
  std::string endDepth;    // h2, metres
  std::string firstN;      // N1
  std::string lastN;       // N2
  std::string step;        // step of N*
};

// Runs the whole sweep. True when it ran to its end (ResultsReady is then set); false
// after a refused parameter (its message shown), a failure or a stop.
bool RunTngSweep(TngSession& session, const SweepFieldTexts& fields, char decimalSeparator,
                 SweepHost& host);

// floor(0.75 * M / step) * step: the N* shown when a sweep ends (0 for a step below 1).
int32_t DefaultShownN(int32_t pointCount, int32_t step);

}  // namespace quilmar
