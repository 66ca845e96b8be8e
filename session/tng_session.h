// TngSession: the whole working state of one run of the program, as the front ends hold
// it (the window, the batch tool, the Python module, the tests and benchmarks).
//
// It is composed of the parts that the libraries own, each written by its library:
//   ProfileData    core     the loaded profile and the series' work arrays
//   SessionFlags   core     Stop, the navigator's own moves, results ready
//   SweepResults   engine   the last sweep's N* range and Gn max and its depth per N*
//   SectionData    engine   the section of one N*: levels, rows, extremes, grid header
//   SectionRaster  display  the section resampled and coloured for its image
// plus the settings record that the front end reads at start and writes at exit. The
// fields keep their names (session.PointCount, session.GridRows ...); a function takes
// only the parts it reads or writes, and Profile(), Section(), Image() ... name the part passed.
// It holds no window object, so a session can be created, filled and computed on
// without a display.
#pragma once

#include <cstdint>

#include "core/profile_data.h"
#include "core/session_flags.h"
#include "core/settings_record.h"
#include "display/section_raster.h"
#include "engine/section_data.h"
#include "engine/sweep_results.h"

namespace quilmar {

struct TngSession : ProfileData, SessionFlags, SweepResults, SectionData, SectionRaster {
  ProfileData& Profile() { return *this; }
  const ProfileData& Profile() const { return *this; }
  SessionFlags& Flags() { return *this; }
  const SessionFlags& Flags() const { return *this; }
  SweepResults& Results() { return *this; }
  const SweepResults& Results() const { return *this; }
  SectionData& Section() { return *this; }
  const SectionData& Section() const { return *this; }
  SectionRaster& Image() { return *this; }
  const SectionRaster& Image() const { return *this; }

  // Kept beside the session, read and written only through the settings file.
  SettingsRecord Settings{};
};

// The start values the main window's constructor sets (sizes of the image panel).
void SetSessionStartValues(TngSession& session, int32_t imageWidth, int32_t imageHeight);

}  // namespace quilmar
