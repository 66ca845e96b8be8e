// The run's JSON document, built with nlohmann::json in a fixed key order.
#include "report/report_json.h"

#include <nlohmann/json.hpp>

#include "report/source_picks_text.h"

namespace quilmar {

namespace {

using Json = nlohmann::ordered_json;

template <class T>
Json OrNull(const std::optional<T>& value) {
  // Both arms are made Json so that the conditional has one type. An empty optional becomes null,
  // while a value of 0 stays 0.
  return value ? Json(*value) : Json(nullptr);
}

Json PickJson(const std::optional<SweepPick>& pick) {
  // A pick that was not found is null as a whole, not an object full of nulls.
  if (!pick) return nullptr;
  Json j;
  j["n_star"] = pick->nStar;
  j["gn_max"] = pick->gnMax;
  j["depth_m"] = pick->depth;
  // Point 0 means that the maximum has no place along the profile, so x, point and station are
  // null together, while N*, Gn max and depth are still given.
  j["x_m"] = pick->point != 0 ? Json(pick->x) : Json(nullptr);
  j["point"] = pick->point != 0 ? Json(pick->point) : Json(nullptr);
  j["station_x_m"] = pick->point != 0 ? Json(pick->stationX) : Json(nullptr);
  j["edge"] = PeakEdgeName(pick->edge);
  // A flat section has no place of its maximum, so neither an edge nor an inside.
  j["on_edge"] = pick->edge == PeakEdge::Unknown ? Json(nullptr) : Json(pick->edge != PeakEdge::Inside);
  return j;
}

// Every key is written whatever the run reached, with null or an empty list where there is nothing
// to tell, so a reader can rely on the same keys for each profile. The keys come out in the order
// they are assigned here, so moving a line changes the document.
Json ProfileJson(const ProfileReport& r) {
  Json j;
  j["file"] = r.file;
  j["status"] = r.status;
  // An empty text means no error and is written as null, not as "".
  j["error"] = r.error.empty() ? Json(nullptr) : Json(r.error);
  // This is the count last recorded for the run, which in a survey row is the one after
  // resampling. The points under "read" remain the reader's own count, so the two may differ.
  j["points"] = r.loaded ? Json(r.points) : Json(nullptr);
  j["x_min_m"] = r.loaded ? Json(r.xMin) : Json(nullptr);
  j["x_max_m"] = r.loaded ? Json(r.xMax) : Json(nullptr);
  if (r.loaded) {
    const ProfileReadReport& read = r.load.reader;
    // A braced list of pairs that each start with a string becomes a JSON object. An entry without
    // its key would turn the whole list into an array.
    j["read"] = {{"lines", read.lines},
                 {"points", read.points},
                 {"blank_lines", read.blankLines},
                 {"comment_lines", read.commentLines},
                 {"text_lines", read.textLines},
                 {"missing_column_lines", read.missingColumnLines},
                 {"out_of_range_lines", read.outOfRangeLines},
                 {"equal_distance_pairs", read.equalDistancePairs},
                 {"reversed", read.reversed}};
    const ProfileSpacing& s = r.load.spacing;
    // These figures describe the points before any resampling, so uneven can be true for a profile
    // that was then swept at an even step.
    j["spacing"] = {{"assumed_m", r.meanSpacing},
                    {"median_gap_m", s.medianGap},
                    {"smallest_gap_m", s.smallestGap},
                    {"largest_gap_m", s.largestGap},
                    {"equal_distance_pairs", s.equalDistancePairs},
                    {"largest_shift_m", s.largestShift},
                    {"largest_shift_gaps", s.largestShiftInGaps},
                    {"largest_shift_point", s.largestShiftPoint},
                    {"uneven", s.Uneven()}};
  } else {
    j["read"] = nullptr;
    j["spacing"] = nullptr;
  }
  // Loaded and swept are tested apart: a profile that was read but whose resampling or sweep was
  // refused has its read and spacing figures, yet null parameters.
  if (r.swept) {
    const SweepParameters& p = r.parameters;
    j["parameters"] = {{"h1_m", p.h1},       {"h2_m", p.h2},
                       {"n1", p.n1},         {"n2", p.n2},
                       {"step", p.step},     {"levels", p.levels},
                       {"level_spacing_m", p.levelSpacing},
                       {"threads", p.threads}};
    // Null here says that the sweep used the points as read.
    if (p.resampling) {
      j["parameters"]["resampling"] = {{"step_m", p.resampling->step},
                                       {"points_before", p.resampling->pointsBefore},
                                       {"points_after", p.resampling->pointsAfter}};
    } else {
      j["parameters"]["resampling"] = nullptr;
    }
    j["shown_n_star"] = r.shownN;
  } else {
    j["parameters"] = nullptr;
    j["shown_n_star"] = nullptr;
  }
  // Made an array at once, because a Json left without a value would be written as null when there
  // are no rows.
  Json table = Json::array();
  for (const TableRow& row : r.table) {
    // A row whose Gn max is missing is still listed with its N*, the missing values as null, so
    // the table keeps one entry per row of the report.
    table.push_back({{"n_star", row.nStar},
                     {"gn_max", OrNull(row.gnMax)},
                     {"gn_max_depth_m", OrNull(row.depth)},
                     {"gn_max_x_m", OrNull(row.x)}});
  }
  j["table"] = table;
  Json sources = Json::array();
  for (const SourcePick& source : r.sources) {
    // Top and bottom are given only for a source that HasSlab accepts, and the depth read below
    // the sweep only when it is above 0; otherwise these keys hold null.
    sources.push_back({{"depth_m", source.depth},
                       {"depth_low_m", source.depthLow},
                       {"depth_high_m", source.depthHigh},
                       {"distance_m", source.distance},
                       {"n_star", source.nStar},
                       {"gn", source.gn},
                       {"kind", SourceKindName(source.kind)},
                       {"top_m", HasSlab(source) ? Json(source.top) : Json(nullptr)},
                       {"bottom_m", HasSlab(source) ? Json(source.bottom) : Json(nullptr)},
                       {"read_below_sweep_to_m",
                        source.readBelowSweepTo > 0 ? Json(source.readBelowSweepTo) : Json(nullptr)}});
  }
  // Written for a profile that was not swept as well. There no_source_reason is null, so an empty
  // source list with a reason means a sweep found nothing, and one without a reason means no sweep
  // was completed.
  j["picks"] = {{"first_interior_maximum", PickJson(r.picks.firstInteriorMaximum)},
                {"next_inside_section", PickJson(r.picks.nextInsideSection)},
                {"sources", sources},
                {"noise_from_term", r.noiseFromTerm > 0 ? Json(r.noiseFromTerm) : Json(nullptr)},
                // Only a sweep that ran can have found nothing.
                {"no_source_reason", r.swept && r.sources.empty()
                                         ? Json(NoSourceReason(r.noiseFromTerm, r.readingsWithinNoise))
                                         : Json(nullptr)}};
  // A list with no entries is written as [], not null.
  j["warnings"] = r.warnings;
  j["messages"] = r.messages;
  j["files_written"] = r.filesWritten;
  j["sweep_seconds"] = r.sweepSeconds;
  return j;
}

}  // namespace

// The status here is that of the whole run, passed in by the caller; each profile carries its own
// beside it. The survey flag is just recorded and does not change how the profiles are written.
std::string RunReportJson(const std::vector<ProfileReport>& reports, int exitStatus, bool survey) {
  Json document;
  document["program"] = "quilmar-tng-batch";
  document["version"] = QUILMAR_VERSION;
  document["format"] = 1;
  document["survey"] = survey;
  document["status"] = exitStatus;
  // Starts as an array so that a run with no reports gives [], and the profiles keep the order in
  // which they were passed.
  Json profiles = Json::array();
  for (const ProfileReport& report : reports) profiles.push_back(ProfileJson(report));
  document["profiles"] = profiles;
  // Texts from files may hold bytes that are no UTF-8; they are replaced, not refused.
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace quilmar
