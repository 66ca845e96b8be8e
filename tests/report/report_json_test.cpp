// The JSON document of a run where values are missing: a profile that could not be read,
// a pick whose section is flat, a section without any value; each missing value is null
// and every key is still there, so a reader needs no special case.
#include "report/report_json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace quilmar {
namespace {

using Json = nlohmann::json;

TEST(ReportJson, MissingValuesAreNullAndEveryKeyIsThere) {
  ProfileReport unread;
  unread.file = "absent.txt";
  unread.status = 1;
  unread.error = "cannot open the profile absent.txt: No such file or directory";

  ProfileReport flat;
  flat.file = "flat.txt";
  flat.loaded = true;
  flat.points = 3;
  flat.swept = true;
  flat.table = {{1, 0.99, 0.0, 0.0}, {2, std::nullopt, std::nullopt, std::nullopt}};
  flat.picks.firstInteriorMaximum = SweepPick{1, 0.99, 0.0, 0, 0.0, PeakEdge::Unknown};

  const Json document = Json::parse(RunReportJson({unread, flat}, 1, true));
  EXPECT_EQ(document["survey"], true);
  EXPECT_EQ(document["status"], 1);
  const Json& a = document["profiles"][0];
  EXPECT_EQ(a["error"], unread.error);
  for (const char* key : {"points", "x_min_m", "read", "spacing", "parameters", "shown_n_star"}) {
    ASSERT_TRUE(a.contains(key)) << key;
    EXPECT_TRUE(a[key].is_null()) << key;
  }
  EXPECT_TRUE(a["table"].empty());
  // Not swept: no noise was measured, and no reason why nothing was found.
  for (const char* key : {"first_interior_maximum", "noise_from_term", "no_source_reason"}) {
    ASSERT_TRUE(a["picks"].contains(key)) << key;
    EXPECT_TRUE(a["picks"][key].is_null()) << key;
  }

  const Json& b = document["profiles"][1];
  EXPECT_TRUE(b["error"].is_null());
  EXPECT_TRUE(b["table"][1]["gn_max"].is_null());
  EXPECT_TRUE(b["table"][1]["gn_max_x_m"].is_null());
  EXPECT_EQ(b["table"][0]["gn_max"], 0.99);
  const Json& pick = b["picks"]["first_interior_maximum"];
  EXPECT_TRUE(pick["x_m"].is_null());
  EXPECT_TRUE(pick["point"].is_null());
  EXPECT_EQ(pick["edge"], "unknown");
  EXPECT_TRUE(pick["on_edge"].is_null());
  EXPECT_TRUE(b["picks"]["next_inside_section"].is_null());
  // Swept, nothing found, no noise seen: the reason without a term.
  EXPECT_TRUE(b["picks"]["noise_from_term"].is_null());
  EXPECT_EQ(b["picks"]["no_source_reason"],
            "no closed maximum of Gn peaks against N* before the noise");
}

// A message from a file that is no UTF-8 must not make the document fail.
TEST(ReportJson, TextsThatAreNoUtf8AreReplacedNotRefused) {
  ProfileReport r;
  r.file = "caf\xe9.txt";  // Latin-1
  const Json document = Json::parse(RunReportJson({r}, 0, false));
  EXPECT_EQ(document["profiles"][0]["file"], "caf\xef\xbf\xbd.txt");
}

}  // namespace
}  // namespace quilmar
