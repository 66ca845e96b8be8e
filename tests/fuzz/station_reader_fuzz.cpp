// Fuzz target: a station table and a file of lines of any content, and the profile cut
// from the stations read back by the profile reader.
//
// The first byte chooses the delimiter, the columns and whether they are longitudes; the
// rest is the file. Whatever it holds, reading ends in an outcome with a message; stations
// read cut into a profile that starts at 0, rises, and reads back as the same points.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/message_sink.h"
#include "core/profile_data.h"
#include "core/profile_reader.h"
#include "core/session_flags.h"
#include "stations/line_cut.h"
#include "stations/station_lines.h"
#include "stations/station_table.h"
#include "tests/fuzz/fuzz_file.h"

namespace {

class SilentSink : public quilmar::MessageSink {
 public:
  void ShowMessage(std::string_view) override {}
  quilmar::BoxAnswer ShowCaptionedBox(std::string_view, std::string_view,
                                      quilmar::BoxButtons) override {
    return quilmar::BoxAnswer::Ok;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const uint8_t choice = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  quilmar::StationReadRequest request;
  request.path = "stations.csv";
  const char* letters[] = {"A", "B", "C", "x", "y", "cba"};
  request.xColumn = letters[choice % 3];
  request.yColumn = letters[(choice / 3) % 3 + 1];
  request.valueColumn = letters[(choice / 9) % 3 + 3];
  request.lonLat = (choice & 0x40) != 0;  // no projection at hand: refused after the checks
  if (choice & 0x80) request.delimiter = static_cast<quilmar::TableDelimiter>((choice >> 2) % 4);
  quilmar::StationTable table;
  const quilmar::StationReadOutcome read = quilmar::ReadStationText(request, text, table);
  QUILMAR_FUZZ_CHECK(read.kind == quilmar::StationReadKind::Read || !read.message.empty());

  std::vector<quilmar::StationLine> lines;
  std::string error;
  if (!quilmar::ReadLineText("lines.txt", text, lines, error)) QUILMAR_FUZZ_CHECK(!error.empty());

  if (read.kind != quilmar::StationReadKind::Read) return 0;
  QUILMAR_FUZZ_CHECK(table.east.size() == table.value.size() && !table.east.empty());
  // A line from the first station to the last, wide enough to take some.
  const quilmar::StationLine line{"fuzz", table.east.front(), table.north.front(), table.east.back(),
                                  table.north.back(), 1.0 + choice};
  const quilmar::CutProfile cut = quilmar::CutLine(table, line, {1, 0.05});
  if (cut.distance.empty()) return 0;
  QUILMAR_FUZZ_CHECK(cut.distance.front() == 0);
  for (std::size_t i = 1; i < cut.distance.size(); ++i) {
    QUILMAR_FUZZ_CHECK(cut.distance[i] >= cut.distance[i - 1]);
  }
  if (cut.skipped || !std::isfinite(cut.distance.back())) return 0;
  quilmar::ProfileData profile;
  profile.MaxPoints = quilmar::kMaxPoints;  // as a session starts
  quilmar::SessionFlags flags;
  SilentSink sink;
  const std::string profileText = quilmar::CutProfileText(cut);
  const quilmar::ProfileLoadOutcome loaded = quilmar::ReadProfileText(
      profile, flags, {"cut.txt", 0, 1, '.'}, profileText, sink);
  if (cut.distance.size() > static_cast<std::size_t>(quilmar::kMaxPoints)) {
    QUILMAR_FUZZ_CHECK(loaded.kind == quilmar::ProfileLoadKind::TooManyPoints);
  } else {
    QUILMAR_FUZZ_CHECK(loaded.kind == quilmar::ProfileLoadKind::Loaded);
    QUILMAR_FUZZ_CHECK(static_cast<std::size_t>(profile.PointCount) == cut.distance.size());
  }
  return 0;
}
