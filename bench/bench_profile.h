// Synthetic profiles and the default sweep that the benchmark programs time.
//
// The default sweep is what "Load data" leaves in the window: h1 = 0, h2 = 0.2 L,
// N* = 1..M - 1 by the step floor((M + 49) / 100).
#pragma once

#include <cstdint>
#include <vector>

#include "core/profile_data.h"
#include "session/field_sweep.h"

namespace quilmar::bench {

// A sweep host with no window: it ignores every call but the messages.
class SilentSweepHost : public SweepHost {
 public:
  void ShowMessage(std::string_view text) override;
  BoxAnswer ShowCaptionedBox(std::string_view, std::string_view, BoxButtons) override {
    return BoxAnswer::No;
  }
  bool ReadsSweptSections() const override { return readsSweptSections; }

  // True times the sweep as it runs for a host that reads every swept section.
  bool readsSweptSections = false;
};

// M points 10 m apart: two buried line masses, a regional trend and a little noise.
// Leaves a fresh profile part as a successful load does.
void LoadBenchProfile(ProfileData& profile, int32_t pointCount);

// The default sweep's field texts for the loaded profile.
SweepFieldTexts DefaultSweepFields(const ProfileData& profile);

// The N* the default sweep visits.
std::vector<int32_t> DefaultSweepNStars(int32_t pointCount);

}  // namespace quilmar::bench
