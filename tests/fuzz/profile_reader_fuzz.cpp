// Fuzz target: a profile file as a user may have made it by hand.
//
// Input: byte 0 picks the distance column, byte 1 the CBA column (-1 to 26, so one
// past Z is tried too), bit 0 of byte 2 the user's decimal separator, and its other bits
// (b >> 1) modulo 5 the field delimiter, divided by 5 the point limit (0 and 0, the
// window's rule and limit, for the seeds); the rest is the file's text. The text is read
// from memory: opening and reading files is the unit tests' part, and the system calls
// would cost more than the parsing. Whatever the text holds, the load must end in one of
// its outcomes with the session consistent, and every point it keeps must be a finite
// number, since the sweep trusts them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/number_text.h"
#include "core/profile_data.h"
#include "core/profile_reader.h"
#include "core/session_flags.h"
#include "tests/fuzz/fuzz_file.h"
#include "tests/support/recording_message_sink.h"

namespace {

int32_t ColumnFrom(uint8_t byte) { return static_cast<int32_t>(byte % 28) - 1; }

// The window's limit for the seeds; otherwise one of 1 to 25 points, which a kilobyte of
// text can pass, where the window's limit of 10,000 it never can.
int32_t PointLimitFrom(uint8_t byte) {
  const int32_t small = (byte >> 1) / 5;
  return small == 0 ? quilmar::kMaxPoints : small;
}

void CheckLoadedProfile(const quilmar::ProfileData& s, const quilmar::SessionFlags& flags) {
  QUILMAR_FUZZ_CHECK(s.PointCount >= 1 && s.PointCount <= s.MaxPoints);
  QUILMAR_FUZZ_CHECK(s.ProfileX.size() == static_cast<std::size_t>(s.PointCount) + 1);
  QUILMAR_FUZZ_CHECK(s.ProfileCba.size() == s.ProfileX.size());
  QUILMAR_FUZZ_CHECK(s.ProfileX[0] == 0.0 && s.ProfileCba[0] == 0.0);
  QUILMAR_FUZZ_CHECK(s.ProfileBuffersAllocated);
  QUILMAR_FUZZ_CHECK(!flags.ResultsReady);
  double low = s.ProfileX[1];
  double high = s.ProfileX[1];
  for (std::size_t i = 1; i < s.ProfileX.size(); ++i) {
    QUILMAR_FUZZ_CHECK(std::isfinite(s.ProfileX[i]) && std::isfinite(s.ProfileCba[i]));
    low = std::fmin(low, s.ProfileX[i]);
    high = std::fmax(high, s.ProfileX[i]);
  }
  QUILMAR_FUZZ_CHECK(s.XMin == low && s.XMax == high);
  // A loaded profile runs west to east: a falling one was turned round.
  for (std::size_t i = 2; i < s.ProfileX.size(); ++i) {
    QUILMAR_FUZZ_CHECK(s.ProfileX[i - 1] <= s.ProfileX[i]);
  }
  const std::size_t perPoint = static_cast<std::size_t>(s.PointCount) + 2;
  QUILMAR_FUZZ_CHECK(s.ProfileValues.size() == perPoint && s.GradientRow.size() == perPoint);
  QUILMAR_FUZZ_CHECK(s.DepthLevels.size() == static_cast<std::size_t>(s.MaxPoints) + 1);
}

void CheckDefaults(const quilmar::ProfileData& s, char separator) {
  const quilmar::ProfileDefaults d = quilmar::DefaultsForProfile(s, separator);
  // The whole-number defaults always go back through the field checks.
  QUILMAR_FUZZ_CHECK(quilmar::ParseInt32(d.lastNText) == s.PointCount - 1);
  const std::optional<int32_t> step = quilmar::ParseInt32(d.stepText);
  QUILMAR_FUZZ_CHECK(step && *step >= 1);
  // The end depth is a number the field reads back, unless the length itself overflowed.
  if (std::isfinite(0.2 * (s.XMax - s.XMin))) {
    QUILMAR_FUZZ_CHECK(quilmar::ParseDouble(d.endDepthText, separator).has_value());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  quilmar::ProfileReadRequest request;
  request.path = "fuzz-input.txt";
  request.xColumn = ColumnFrom(data[0]);
  request.cbaColumn = ColumnFrom(data[1]);
  request.decimalSeparator = (data[2] & 1) != 0 ? ',' : '.';
  request.delimiter = static_cast<quilmar::FieldDelimiter>((data[2] >> 1) % 5);
  const std::string_view text(reinterpret_cast<const char*>(data) + 3, size - 3);

  // One profile for every input, as the window keeps one: what an input leaves behind
  // that the next load does not replace is never looked at by the checks.
  static quilmar::ProfileData profile;
  profile.MaxPoints = PointLimitFrom(data[2]);
  static quilmar::SessionFlags flags;
  quilmar::RecordingMessageSink messages;
  const quilmar::ProfileLoadOutcome outcome =
      quilmar::ReadProfileText(profile, flags, request, text, messages);

  switch (outcome.kind) {
    case quilmar::ProfileLoadKind::Loaded:
      QUILMAR_FUZZ_CHECK(messages.entries.empty());
      CheckLoadedProfile(profile, flags);
      CheckDefaults(profile, request.decimalSeparator);
      break;
    case quilmar::ProfileLoadKind::NoDataLine:
      QUILMAR_FUZZ_CHECK(messages.entries.empty());
      QUILMAR_FUZZ_CHECK(profile.PointCount == 0 && profile.ProfileX.size() == 1);
      break;
    case quilmar::ProfileLoadKind::TooManyPoints:
      QUILMAR_FUZZ_CHECK(messages.entries.size() == 1);
      QUILMAR_FUZZ_CHECK(profile.PointCount == 0);
      // Reading stopped at the first point over the limit.
      QUILMAR_FUZZ_CHECK(profile.ProfileX.size() ==
                         static_cast<std::size_t>(profile.MaxPoints) + 2);
      break;
    case quilmar::ProfileLoadKind::OutOfOrder:
    case quilmar::ProfileLoadKind::LineTooLong:
      QUILMAR_FUZZ_CHECK(messages.entries.size() == 1);
      QUILMAR_FUZZ_CHECK(profile.PointCount == 0 && profile.ProfileX.size() == 1);
      break;
    case quilmar::ProfileLoadKind::OpenFailed:
    case quilmar::ProfileLoadKind::OutOfMemory:
      // Text in memory has nothing to open, and a few kilobytes always fit.
      QUILMAR_FUZZ_CHECK(false);
      break;
  }

  // A second load into the loaded session, with the columns swapped, replaces the first.
  if (outcome.kind != quilmar::ProfileLoadKind::Loaded) return 0;
  std::swap(request.xColumn, request.cbaColumn);
  const quilmar::ProfileLoadOutcome again =
      quilmar::ReadProfileText(profile, flags, request, text, messages);
  if (again.kind == quilmar::ProfileLoadKind::Loaded) CheckLoadedProfile(profile, flags);
  return 0;
}
