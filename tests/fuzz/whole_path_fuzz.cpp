// Fuzz target: the whole road of a profile, from its text to the grid read back.
//
// Input: bytes 0-4 choose the sweep's parameters (start depth, depth range, N1, the N*
// range and the step) on small scales, so that every input stays quick; the rest is the
// profile, distance in column A and CBA in column B. The profile is read, swept, the
// section of the N* on show saved as a grid into a folder of its own and read back.
// Whatever the text, the sweep either refuses with a message or completes, and then the
// grid holds only finite values or blanks, a level is blank as a whole or not at all, the
// header's value range is that of the section, and the file read back is the section.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "core/number_text.h"
#include "core/profile_reader.h"
#include "session/tng_session.h"
#include "session/field_sweep.h"
#include "gridfile/grid_saving.h"
#include "gridfile/surfer_grid.h"
#include "tests/fuzz/fuzz_file.h"
#include "tests/support/recording_message_sink.h"

namespace {

using quilmar::fuzzing::FuzzFile;
using quilmar::fuzzing::FuzzFolder;

constexpr int32_t kMostPoints = 256;  // larger profiles are read but not swept
constexpr uint32_t kBlankBits = 0x7EFFFFEEu;

class QuietHost : public quilmar::SweepHost {
 public:
  void ShowMessage(std::string_view text) override { messages.ShowMessage(text); }
  quilmar::BoxAnswer ShowCaptionedBox(std::string_view text, std::string_view caption,
                                      quilmar::BoxButtons buttons) override {
    return messages.ShowCaptionedBox(text, caption, buttons);
  }
  quilmar::RecordingMessageSink messages;
};

// The five parameter texts, in units of the profile's mean spacing so that the depth
// range gives between 1 and about 40 levels; the high bit of byte 0 puts h1 above the
// surface.
quilmar::SweepFieldTexts ParametersFrom(const uint8_t* b, const quilmar::TngSession& s) {
  const double spacing =
      s.PointCount > 1 ? (s.XMax - s.XMin) / static_cast<double>(s.PointCount - 1) : 1.0;
  const double h1 = ((b[0] & 0x80) != 0 ? -1.0 : 1.0) * (b[0] & 0x7F) * spacing / 8.0;
  const double h2 = h1 + (1 + b[1] % 40) * spacing * 1.01;
  const int32_t firstN = 1 + b[2] % 16;
  const int32_t lastN = firstN + 1 + b[3] % 24;
  const int32_t step = 1 + b[4] % 6;
  return {quilmar::FormatGeneral(h1, '.'), quilmar::FormatGeneral(h2, '.'),
          quilmar::FormatInteger(firstN), quilmar::FormatInteger(lastN),
          quilmar::FormatInteger(step)};
}

bool IsBlank(float value) { return std::bit_cast<uint32_t>(value) == kBlankBits; }

void CheckSectionAndGrid(const quilmar::TngSession& s, const std::string& gridPath,
                         const std::string& folder) {
  const int32_t nx = s.PointCount;
  const int32_t ny = s.DepthLevelCount;
  QUILMAR_FUZZ_CHECK(nx >= 2 && ny >= 1);
  float low = INFINITY;
  float high = -INFINITY;
  for (int32_t r = 0; r < ny; ++r) {
    const bool levelBlank = IsBlank(s.GridRows[0][r]);
    for (int32_t c = 0; c < nx; ++c) {
      const float v = s.GridRows[static_cast<std::size_t>(c)][r];
      QUILMAR_FUZZ_CHECK(IsBlank(v) == levelBlank);  // a level is blank whole or not at all
      if (IsBlank(v)) continue;
      QUILMAR_FUZZ_CHECK(std::isfinite(v) && v >= 0.0f);
      low = std::fmin(low, v);
      high = std::fmax(high, v);
    }
  }

  quilmar::SurferGrid grid;
  std::string error;
  QUILMAR_FUZZ_CHECK(quilmar::ReadSurferGrid(gridPath, grid, error));
  const quilmar::SurferGridHeader& h = grid.header;
  QUILMAR_FUZZ_CHECK(h.nx == nx && h.ny == ny);
  QUILMAR_FUZZ_CHECK(h.xlo == s.XMin && h.xhi == s.XMax && h.ylo <= h.yhi);
  if (low <= high) {
    QUILMAR_FUZZ_CHECK(static_cast<float>(h.zlo) == low && static_cast<float>(h.zhi) == high);
  }
  for (int32_t r = 0; r < ny; ++r) {
    for (int32_t c = 0; c < nx; ++c) {
      const float stored = grid.values[static_cast<std::size_t>(r) * nx + c];
      const float held = s.GridRows[static_cast<std::size_t>(c)][r];
      QUILMAR_FUZZ_CHECK(std::bit_cast<uint32_t>(stored) == std::bit_cast<uint32_t>(held));
    }
  }
  // The save leaves the grid and nothing beside it.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++entries;
  QUILMAR_FUZZ_CHECK(entries == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static FuzzFile profile("quilmar-whole-path");
  static FuzzFolder folder("quilmar-whole-path-out");
  static const std::string gridName = folder.path() + "/section.grd";
  if (size < 5) return 0;
  profile.Hold(data + 5, size - 5);

  static const std::unique_ptr<quilmar::TngSession> session = [] {
    auto s = std::make_unique<quilmar::TngSession>();
    quilmar::SetSessionStartValues(*s, 300, 200);
    s->ComputeThreads = 1;
    return s;
  }();
  QuietHost host;
  quilmar::ProfileReadRequest request;
  request.path = profile.path();
  if (quilmar::ReadProfile(session->Profile(), session->Flags(), request, host.messages).kind !=
      quilmar::ProfileLoadKind::Loaded) {
    return 0;
  }
  if (session->PointCount > kMostPoints) return 0;

  const quilmar::SweepOutcome swept =
      quilmar::RunTngSweep(*session, ParametersFrom(data, *session), '.', host);
  if (swept.kind != quilmar::SweepKind::Completed) {
    QUILMAR_FUZZ_CHECK(!session->ResultsReady);
    QUILMAR_FUZZ_CHECK(!host.messages.entries.empty());
    return 0;
  }
  QUILMAR_FUZZ_CHECK(session->ResultsReady);
  for (std::size_t i = 1; i < session->GnMaxByN.size(); ++i) {
    QUILMAR_FUZZ_CHECK(std::isfinite(session->GnMaxByN[i]) &&
                       std::isfinite(session->DepthOfGnMaxByN[i]));
  }
  const quilmar::GridSaveOutcome saved = quilmar::SaveCurrentGrid(*session, gridName, host.messages);
  QUILMAR_FUZZ_CHECK(saved.kind == quilmar::GridSaveKind::Saved);
  CheckSectionAndGrid(*session, saved.fileName, folder.path());
  std::filesystem::remove(saved.fileName);
  return 0;
}
