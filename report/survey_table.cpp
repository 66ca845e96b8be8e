// CSV text of a survey.
#include "report/survey_table.h"

#include "report/sweep_table.h"
#include "core/number_text.h"

namespace quilmar {

namespace {

// Turns a survey's profile reports into CSV text, 25 columns under one fixed header. Fields are
// appended in header order with nothing checking them against it, so a blank group must write as
// many commas as its filled form, or later values land under the wrong names. A profile that was
// not loaded or swept still gets a full-width line, blank where there is nothing to give.
constexpr char kHeader[] =
    "file,status,points,spacing_assumed_m,spacing_median_m,spacing_min_m,spacing_max_m,"
    "largest_shift_m,uneven,n_star,gn_max,depth_m,"
    "x_m,edge,inside_n_star,inside_depth_m,inside_x_m,sources,source_depth_m,"
    "source_depth_low_m,source_depth_high_m,source_x_m,source_n_star,warnings,error\n";

std::string PickFields(const std::optional<SweepPick>& pick, bool withValueAndEdge) {
  // Five blank fields take four commas and three take two; the caller adds the comma that follows
  // the group.
  if (!pick) return withValueAndEdge ? ",,,," : ",,";
  std::string text = FormatInteger(pick->nStar) + ',';
  if (withValueAndEdge) text += CsvNumber(pick->gnMax) + ',';
  text += CsvNumber(pick->depth) + ',';
  // Without a located peak x stays blank, so that its default 0 is not read as a place on the
  // profile.
  if (pick->point != 0) text += CsvNumber(pick->x);
  if (withValueAndEdge) text += std::string(",") + PeakEdgeName(pick->edge);
  return text;
}

}  // namespace

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  // Each inner quote is written twice: 5" pipe, long becomes "5"" pipe, long".
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string SurveyTableCsv(const std::vector<ProfileReport>& reports) {
  std::string text = kHeader;
  for (const ProfileReport& r : reports) {
    text += CsvField(r.file) + ',' + FormatInteger(r.status) + ',';
    if (r.loaded) text += FormatInteger(r.points);
    text += ',';
    if (r.loaded) {
      const ProfileSpacing& s = r.load.spacing;
      text += CsvNumber(r.meanSpacing) + ',' + CsvNumber(s.medianGap) + ',' +
              CsvNumber(s.smallestGap) + ',' + CsvNumber(s.largestGap) + ',' +
              CsvNumber(s.largestShift) + ',' + (s.Uneven() ? "true" : "false");
    } else {
      text += ",,,,,";
    }
    text += ',' + PickFields(r.picks.firstInteriorMaximum, true) + ',' +
            PickFields(r.picks.nextInsideSection, false) + ',';
    // The number of sources and the strongest of them.
    text += (r.swept ? FormatInteger(static_cast<int64_t>(r.sources.size())) : std::string()) + ',';
    // Both branches end with the comma before the warnings, so each writes five.
    if (!r.sources.empty()) {
      const SourcePick& s = r.sources.front();
      text += CsvNumber(s.depth) + ',' + CsvNumber(s.depthLow) + ',' + CsvNumber(s.depthHigh) +
              ',' + CsvNumber(s.distance) + ',' + FormatInteger(s.nStar) + ',';
    } else {
      text += ",,,,,";
    }
    std::string warnings;
    for (const std::string& w : r.warnings) warnings += (warnings.empty() ? "" : "; ") + w;
    text += CsvField(warnings) + ',' + CsvField(r.error) + '\n';
  }
  return text;
}

}  // namespace quilmar
