// Formatting the tallies: counts with their shares, one row per kind and noise level.
#include "evaluation_tables.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace quilmar::validation {

namespace {

// The values go straight through to snprintf, so each must match its conversion in the format: a
// %s takes a const char* such as KindName returns, not a std::string. Text beyond 255 characters
// is cut off.
std::string Format(const char* format, auto... values) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

// "7 of 11 (64 %)"; "-" of none.
std::string OfWhole(int part, int whole) {
  // Without this a whole of zero would divide 0.0 by 0 and print a NaN as the share.
  if (whole == 0) return "-";
  return Format("%d of %d (%.0f %%)", part, whole, 100.0 * part / whole);
}

// The level indexes kNoiseShares unchecked, so it must lie within that array; level 1, a share of
// 0.005, gives "0.5 %".
std::string Noise(int level) { return Format("%.1f %%", 100 * kNoiseShares[level]); }

// Sources listed per body, the mean, and the most on one profile.
std::string Listed(const ScoreTally& t) {
  // The mean is per body but the maximum per profile: 30 sources over 20 bodies, at most 4 on one
  // profile, give "1.50 / 4".
  if (t.bodies == 0) return "-";
  return Format("%.2f / %d", static_cast<double>(t.listed) / t.bodies, t.mostListed);
}

std::string Failed(const MethodTallies& m) {
  return m.today.failed == 0 ? "" : Format(" (%d runs failed)", m.today.failed);
}

// Every count adds up except mostListed, which is a maximum over profiles. The result starts as a
// copy of a, so a field added to ScoreTally but not here would silently keep a's value alone.
ScoreTally Sum(const ScoreTally& a, const ScoreTally& b) {
  ScoreTally s = a;
  s.profiles += b.profiles;
  s.bodies += b.bodies;
  s.failed += b.failed;
  s.right += b.right;
  s.listed += b.listed;
  s.mostListed = std::max(a.mostListed, b.mostListed);
  s.noneListed += b.noneListed;
  s.rightSources += b.rightSources;
  s.rightSourcesInRange += b.rightSourcesInRange;
  s.firsts += b.firsts;
  s.firstsInRange += b.firstsInRange;
  return s;
}

}  // namespace

std::string EvaluationTablesMarkdown(const EvaluationTallies& tallies) {
  std::string text =
      "| kind | noise | right today | right Euler | sources per body today (mean / max) | "
      "Euler (mean / max) | right sources with the true depth in range, today | Euler | "
      "first picks with the true depth in range, today | Euler |\n"
      "|---|---|---|---|---|---|---|---|---|---|\n";
  // Rows follow the order of kBodyKinds, which leaves out NoiseOnly; those profiles have no body
  // to find and get the table below.
  for (const EvaluationKind kind : kBodyKinds) {
    for (int level = 0; level < static_cast<int>(std::size(kNoiseShares)); ++level) {
      const auto found = tallies.find({kind, level});
      // A kind or level that was not run gets no row, rather than one of dashes.
      if (found == tallies.end()) continue;
      const ScoreTally& t = found->second.today;
      const ScoreTally& e = found->second.euler;
      // The ten cells must stay in the order of the heading above, today before Euler in each
      // pair.
      text +=
          "| " + std::string(KindName(kind)) + Failed(found->second) + " | " + Noise(level) +
          " | " + OfWhole(t.right, t.profiles) + " | " + OfWhole(e.right, e.profiles) + " | " +
          Listed(t) + " | " + Listed(e) + " | " + OfWhole(t.rightSourcesInRange, t.rightSources) +
          " | " + OfWhole(e.rightSourcesInRange, e.rightSources) + " | " +
          OfWhole(t.firstsInRange, t.firsts) + " | " + OfWhole(e.firstsInRange, e.firsts) + " |\n";
    }
  }

  bool noiseShown = false;
  for (int level = 0; level < static_cast<int>(std::size(kNoiseShares)); ++level) {
    const auto found = tallies.find({EvaluationKind::NoiseOnly, level});
    if (found == tallies.end()) continue;
    // The heading waits for the first level found, so a run without such profiles prints no empty
    // table.
    if (!noiseShown) {
      text +=
          "\n| regional and noise alone, noise | none listed today | none listed by Euler | "
          "most listed on one profile, today | Euler |\n|---|---|---|---|---|\n";
      noiseShown = true;
    }
    const ScoreTally& t = found->second.today;
    const ScoreTally& e = found->second.euler;
    text += "| " + Noise(level) + Failed(found->second) + " | " +
            OfWhole(t.noneListed, t.profiles) + " | " + OfWhole(e.noneListed, e.profiles) + " | " +
            Format("%d", t.mostListed) + " | " + Format("%d", e.mostListed) + " |\n";
  }

  std::string summary;
  ScoreTally allToday, allEuler;
  for (const EvaluationKind kind : kBodyKinds) {
    ScoreTally today, euler;
    int perLevel = 0;
    for (int level = 0; level < static_cast<int>(std::size(kNoiseShares)); ++level) {
      const auto found = tallies.find({kind, level});
      if (found == tallies.end()) continue;
      today = Sum(today, found->second.today);
      euler = Sum(euler, found->second.euler);
      // Taken from the last level found, so the "per noise level" figure holds only if the levels
      // have equal counts.
      perLevel = found->second.today.profiles;
    }
    if (today.profiles == 0) continue;
    allToday = Sum(allToday, today);
    allEuler = Sum(allEuler, euler);
    summary +=
        Format("| %s (of %d, %d per noise level) | ", KindName(kind), today.profiles, perLevel) +
        OfWhole(today.right, today.profiles) + " | " + OfWhole(euler.right, euler.profiles) +
        " |\n";
  }
  if (!summary.empty()) {
    text += "\n| kind | right | Euler |\n|---|---|---|\n" + summary;
    // The counts are pooled, not the percentages averaged: 9 of 10 and 10 of 40 give 19 of 50 (38
    // %).
    text += Format("| all (of %d) | ", allToday.profiles) +
            OfWhole(allToday.right, allToday.profiles) + " | " +
            OfWhole(allEuler.right, allEuler.profiles) + " |\n";
  }
  return text;
}

std::string ConditionTableMarkdown(const ConditionTallies& tallies) {
  std::string text = "| profiles with bodies | right today | right Euler |\n|---|---|---|\n";
  for (const auto& [name, m] : tallies) {
    // The name goes in unescaped, so a "|" in it would split the cell.
    text += "| " + name + " | " + OfWhole(m.today.right, m.today.profiles) + " | " +
            OfWhole(m.euler.right, m.euler.profiles) + " |\n";
  }
  return text;
}

}  // namespace quilmar::validation
