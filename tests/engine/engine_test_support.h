// Shared pieces of the engine tests: a sweep host that records what the sweep asks of
// the window, sessions filled directly with synthetic profiles, and the sweep run that
// prepares a section for the kernels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/message_sink.h"
#include "session/field_sweep.h"
#include "session/tng_session.h"

namespace quilmar::testing_support {

// Records every call as one line ("Message:<text>", "SweptRange:1,99,5,1", ...).
class RecordingSweepHost : public SweepHost {
 public:
  void ShowMessage(std::string_view text) override { calls.push_back("Message:" + std::string(text)); }
  BoxAnswer ShowCaptionedBox(std::string_view text, std::string_view, BoxButtons) override {
    calls.push_back("Box:" + std::string(text));
    return BoxAnswer::Yes;
  }
  void ShowSweptRange(int32_t firstN, int32_t lastN, int32_t step, int32_t shownN) override {
    calls.push_back("SweptRange:" + std::to_string(firstN) + "," + std::to_string(lastN) + "," +
                    std::to_string(step) + "," + std::to_string(shownN) + Suppressed());
  }
  void ShowCurrentN(int32_t n) override {
    calls.push_back("CurrentN:" + std::to_string(n) + Suppressed());
  }
  void ClearPictures() override { calls.push_back("ClearPictures"); }
  void StartProgress(int32_t stepCount, int32_t nStep) override {
    calls.push_back("StartProgress:" + std::to_string(stepCount) + "," + std::to_string(nStep));
  }
  void AdvanceProgress() override { calls.push_back("AdvanceProgress"); }
  void HandlePendingEvents() override {
    calls.push_back("PendingEvents");
    if (onPump) onPump();
  }
  void ShowProfile(const GrowableSequence& x, const GrowableSequence&) override {
    calls.push_back("Profile:" + std::to_string(x.size()));
  }
  void ShowGnMaxByN(const GrowableSequence& n, const GrowableSequence&) override {
    calls.push_back("GnMaxByN:" + std::to_string(n.size()));
  }
  void ShowDepthByN(const GrowableSequence& n, const GrowableSequence&) override {
    calls.push_back("DepthByN:" + std::to_string(n.size()));
  }
  void ShowSection() override { calls.push_back("ShowSection"); }
  bool ReadsSweptSections() const override { return readsSweptSections; }

  // The messages only, in order.
  std::vector<std::string> Messages() const;
  // How many calls begin with `prefix`.
  int Count(const std::string& prefix) const;

  // Runs inside HandlePendingEvents, as the window's queued events would.
  std::function<void()> onPump;
  // False lets the sweep skip the sections of the swept N*.
  bool readsSweptSections = true;
  // The flags whose SuppressNavigatorEvents the range and current-N* calls report (may
  // be null).
  const SessionFlags* flags = nullptr;
  std::vector<std::string> calls;

 private:
  std::string Suppressed() const {
    return flags && flags->SuppressNavigatorEvents ? " (suppressed)" : "";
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
void PrepareSection(SweepParts parts, double startDepth, double endDepth);

}  // namespace quilmar::testing_support
