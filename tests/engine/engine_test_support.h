// Shared pieces of the engine tests: a sweep host that records what the sweep asks of
// the window, sessions filled directly with synthetic profiles, and the sweep run that
// prepares a section for the kernels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/message_sink.h"
#include "core/tng_session.h"
#include "engine/tng_sweep.h"

namespace quilmar::testing_support {

// Records every call as one line ("Message:<text>", "NavigatorRange:1,99,5,1", ...).
class RecordingSweepHost : public SweepHost {
 public:
  void ShowMessage(std::string_view text) override { calls.push_back("Message:" + std::string(text)); }
  BoxAnswer ShowCaptionedBox(std::string_view text, std::string_view, BoxButtons) override {
    calls.push_back("Box:" + std::string(text));
    return BoxAnswer::Yes;
  }
  void SetNavigatorRange(int32_t minimum, int32_t maximum, int32_t increment,
                         int32_t position) override {
    calls.push_back("NavigatorRange:" + std::to_string(minimum) + "," + std::to_string(maximum) +
                    "," + std::to_string(increment) + "," + std::to_string(position) +
                    Suppressed());
  }
  void SetNavigatorPosition(int32_t n) override {
    calls.push_back("NavigatorPosition:" + std::to_string(n) + Suppressed());
  }
  void BlankPanels() override { calls.push_back("BlankPanels"); }
  void ResetProgress(int32_t maximum, int32_t step) override {
    calls.push_back("ResetProgress:" + std::to_string(maximum) + "," + std::to_string(step));
  }
  void AdvanceProgress() override { calls.push_back("AdvanceProgress"); }
  void PumpEvents() override {
    calls.push_back("PumpEvents");
    if (onPump) onPump();
  }
  void DrawProfileChart(const GrowableSequence& x, const GrowableSequence&) override {
    calls.push_back("DrawProfileChart:" + std::to_string(x.size()));
  }
  void DrawGnMaxChart(const GrowableSequence& x, const GrowableSequence&) override {
    calls.push_back("DrawGnMaxChart:" + std::to_string(x.size()));
  }
  void DrawDepthChart(const GrowableSequence& x, const GrowableSequence&) override {
    calls.push_back("DrawDepthChart:" + std::to_string(x.size()));
  }
  void ShowSection() override { calls.push_back("ShowSection"); }

  // The messages only, in order.
  std::vector<std::string> Messages() const;
  // How many calls begin with `prefix`.
  int Count(const std::string& prefix) const;

  // Runs inside PumpEvents, as the window's queued events would.
  std::function<void()> onPump;
  // The session whose SuppressNavigatorEvents the navigator calls report (may be null).
  const TngSession* session = nullptr;
  std::vector<std::string> calls;

 private:
  std::string Suppressed() const {
    return session && session->SuppressNavigatorEvents ? " (suppressed)" : "";
  }
};

// A loaded profile: M points at x = x0 + (i - 1) * spacing, CBA[i] = cba(i) for i = 1..M,
// with the work arrays allocated as a load leaves them.
void LoadSyntheticProfile(TngSession& session, int32_t pointCount, double spacing,
                          const std::function<double(int32_t)>& cba, double x0 = 0.0);

// The five field texts of a sweep.
SweepFieldTexts Fields(double startDepth, double endDepth, int32_t firstN, int32_t lastN,
                       int32_t step);

// Runs a cheap sweep (N* 1..2) over the depth range, which detrends the profile, builds
// the levels and allocates the grid: everything a kernel call needs. Fails the test on a
// refusal.
void PrepareSection(TngSession& session, double startDepth, double endDepth);

}  // namespace quilmar::testing_support
