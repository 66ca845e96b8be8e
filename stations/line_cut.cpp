// Cutting, sorting and merging the stations along one line.
#include "stations/line_cut.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/number_text.h"
#include "stations/messages.h"
#include "stations/station_table.h"

namespace quilmar {

namespace {

// Picks the stations in a band along a line, orders them by distance and merges close ones into
// the points of a profile. CutLine fills the CutProfile; the other functions only read it, to
// write its text, sum it up or find a point on the map. Profile distances start at 0 on the first
// point, and `offset` keeps how far that point lies from A, which MapPositionOf needs to get back
// to map coordinates.
constexpr double kEndTolerance = 1e-6;  // metres

// Rounds to a multiple of `unit`. Adding 0.0 turns a negative zero into a plain one: -0.0004 with
// unit 0.001 would otherwise keep its minus sign.
std::string Rounded(double value, double unit) {
  return FormatGeneral(std::round(value / unit) * unit + 0.0, '.');
}

}  // namespace

CutProfile CutLine(const StationTable& stations, const StationLine& line,
                   const CutOptions& options) {
  CutProfile cut;
  cut.line = line;
  const double length = line.Length();
  // Written with a negation so that a NaN length is caught too. Without a length there is no
  // direction to divide out below.
  if (!(length > 0)) {
    // A line made on one station: all it holds is one point.
    double sum = 0;
    for (std::size_t i = 0; i < stations.east.size(); ++i) {
      if (std::hypot(stations.east[i] - line.ax, stations.north[i] - line.ay) <= line.halfWidth) {
        ++cut.stations;
        sum += stations.value[i];
      }
    }
    if (cut.stations > 0) {
      cut.distance = {0.0};
      cut.value = {sum / cut.stations};
      cut.merged = {cut.stations};
    }
    // Set even when stations were found; their mean stays in the profile as its single point.
    cut.skipped = true;
    cut.reason = cut.stations == 0 ? std::string(stations_msg::kZeroLength)
                                   : "1 point from " + FormatInteger(cut.stations) + " " +
                                         std::string(stations_msg::kTooFewStations) + " (" +
                                         FormatInteger(options.minimumPoints) + ")";
    return cut;
  }
  const double ux = (line.bx - line.ax) / length;
  const double uy = (line.by - line.ay) / length;
  struct Taken {
    double s;
    double value;
  };
  std::vector<Taken> taken;
  for (std::size_t i = 0; i < stations.east.size(); ++i) {
    const double dx = stations.east[i] - line.ax;
    const double dy = stations.north[i] - line.ay;
    // s is the distance along the line from A and t the distance to its side. For a line from (0,
    // 0) to (100, 0), a station at (30, -4) has s = 30 and t = 4.
    const double s = dx * ux + dy * uy;
    const double t = dx * uy - dy * ux;
    // The ends of a line made on stations lie on them: rounding must not lose them.
    if (std::fabs(t) <= line.halfWidth + kEndTolerance && s >= -kEndTolerance &&
        s <= length + kEndTolerance) {
      taken.push_back({s, stations.value[i]});
    }
  }
  // Stable, so that stations at one distance keep the file's order.
  std::stable_sort(taken.begin(), taken.end(), [](const Taken& a, const Taken& b) { return a.s < b.s; });
  cut.stations = static_cast<int32_t>(taken.size());

  std::vector<double> s;
  for (std::size_t i = 0; i < taken.size();) {
    // The group is measured from its first station, not from the previous one, so a chain of close
    // stations cannot grow without end. With mergeDistance 1, stations at 0, 0.6 and 1.2 give the
    // groups {0, 0.6} and {1.2}. A mergeDistance of 0 merges nothing, not even stations at the
    // same distance.
    std::size_t end = i + 1;
    while (end < taken.size() && taken[end].s - taken[i].s < options.mergeDistance) ++end;
    double sumS = 0, sumValue = 0;
    double low = taken[i].value, high = taken[i].value;
    for (std::size_t k = i; k < end; ++k) {
      sumS += taken[k].s;
      sumValue += taken[k].value;
      low = std::min(low, taken[k].value);
      high = std::max(high, taken[k].value);
    }
    const auto n = static_cast<double>(end - i);
    // The point sits at the mean distance of its stations, not at the first one: 0 and 0.6 give
    // 0.3.
    s.push_back(sumS / n);
    cut.value.push_back(sumValue / n);
    cut.merged.push_back(static_cast<int32_t>(end - i));
    if (end - i > 1) {
      ++cut.mergedPoints;
      // The spread within one group, kept for the worst group: values 10, 10.5 and 10.2 give 0.5.
      cut.largestDisagreement = std::max(cut.largestDisagreement, high - low);
    }
    i = end;
  }
  if (!s.empty()) cut.offset = s.front();
  // Points at 12 and 20 become 0 and 8, with offset 12.
  for (const double along : s) cut.distance.push_back(along - cut.offset);
  // The points are kept in a skipped profile, so callers must look at `skipped` and not at whether
  // it is empty.
  if (static_cast<int32_t>(cut.distance.size()) < options.minimumPoints) {
    cut.skipped = true;
    cut.reason = FormatInteger(static_cast<int64_t>(cut.distance.size())) + " points from " +
                 FormatInteger(cut.stations) + " " + std::string(stations_msg::kTooFewStations) +
                 " (" + FormatInteger(options.minimumPoints) + ")";
  }
  return cut;
}

std::string CutProfileText(const CutProfile& profile) {
  std::string text = "X CBA\n";
  for (std::size_t i = 0; i < profile.distance.size(); ++i) {
    // Distances are rounded to the millimetre, while values go through FormatGeneral without
    // rounding first.
    text += Rounded(profile.distance[i], 0.001) + ' ' + FormatGeneral(profile.value[i] + 0.0, '.') + '\n';
  }
  return text;
}

void MapPositionOf(const CutProfile& profile, double distance, double& east, double& north) {
  const StationLine& line = profile.line;
  const double length = line.Length();
  const double along = profile.offset + distance;
  // Needs a line with a length above zero, or this divides by zero. With A at (0, 0), B at (0,
  // 200) and offset 12, distance 8 lies 20 along the line, at (0, 20).
  east = line.ax + (line.bx - line.ax) / length * along;
  north = line.ay + (line.by - line.ay) / length * along;
}

std::string CutSummaryText(const CutProfile& profile) {
  std::string text = profile.line.name + ": " + FormatInteger(profile.stations) + " stations, " +
                     FormatInteger(static_cast<int64_t>(profile.distance.size())) + " points";
  if (profile.mergedPoints > 0) {
    text += ", " + FormatInteger(profile.mergedPoints) + " merged (largest disagreement " +
            Rounded(profile.largestDisagreement, 0.01) + " mGal)";
  }
  // Without points there is no first point, so the offset would mean nothing.
  if (!profile.distance.empty()) text += ", from " + Rounded(profile.offset, 0.1) + " m after A";
  if (profile.skipped) text += "; skipped: " + profile.reason;
  return text;
}

}  // namespace quilmar
