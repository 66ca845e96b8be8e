// quilmar-pick-evaluation: the source picks held to their targets on many random bodies,
// printed as the table of docs/picking.md.
//
//   quilmar-pick-evaluation [COUNT [SEED]]    COUNT profiles per set (default 100),
//                                             SEED of the first set (default 2024)
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "pick_trials.h"

int main(int argc, char** argv) {
  using namespace quilmar::validation;
  const int count = argc > 1 ? std::atoi(argv[1]) : 100;
  const uint32_t seed = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 2024;
  if (count < 1) {
    std::fprintf(stderr, "usage: %s [COUNT (>= 1) [SEED]]\n", argv[0]);
    return 2;
  }
  auto percent = [](int part, int whole) { return whole > 0 ? 100.0 * part / whole : 0.0; };
  std::printf("| profiles | right | the sections' reading right | sources listed (mean) | true depth inside the range | the summary's pick right |\n");
  std::printf("|---|---|---|---|---|---|\n");
  // A set of single bodies: the first pick scored, with its range.
  auto singleRow = [&](const char* bodies, double share, const PickScore& s) {
    std::printf("| %s, noise %.1f %% | %d of %d (%.0f %%) | %d | %.2f | %d of %d named right (%.0f %%); first pick: %d of %d (%.0f %%), range %.0f %% of the depth wide | %d of %d |\n",
                bodies, 100 * share, s.right, s.trials, percent(s.right, s.trials), s.sectionsRight,
                static_cast<double>(s.listed) / s.trials, s.inRange, s.named,
                percent(s.inRange, s.named), s.firstInRange, s.trials, percent(s.firstInRange, s.trials),
                percent(static_cast<int>(std::lround(100 * s.rangeWidth)), 100 * s.trials), s.summaryRight, s.trials);
  };
  int rangeHeld = 0, rangeNamed = 0;
  const double shares[] = {0.0, 0.005, 0.01, 0.02};
  for (std::size_t i = 0; i < std::size(shares); ++i) {
    const PickScore s = ScoreTrials(SingleBodyTrials(seed + static_cast<uint32_t>(i), count, shares[i]));
    rangeHeld += s.inRange;
    rangeNamed += s.named;
    singleRow("one body", shares[i], s);
  }
  for (std::size_t i = 0; i < 3; ++i) {
    const PickScore s = ScoreTrials(TwoBodyTrials(seed + 10 + static_cast<uint32_t>(i), count, shares[i]));
    rangeHeld += s.inRange;
    rangeNamed += s.named;
    std::printf("| two bodies, noise %.1f %% | both %d of %d (%.0f %%); bodies named right %d of %d | both %d | %.2f | %d of %d (%.0f %%) | one body of %d of %d; never both |\n",
                100 * shares[i], s.right, s.trials, percent(s.right, s.trials), s.named,
                2 * s.trials, s.sectionsRight, static_cast<double>(s.listed) / s.trials, s.inRange, s.named,
                percent(s.inRange, s.named), s.summaryRight, s.trials);
  }
  // Neither a line nor a compact source: scored against the centre of the cross-section,
  // and apart from the figures above.
  int extendedHeld = 0, extendedNamed = 0;
  for (std::size_t i = 0; i < std::size(shares); ++i) {
    const PickScore s = ScoreTrials(ExtendedBodyTrials(seed + 20 + static_cast<uint32_t>(i), count, shares[i]));
    extendedHeld += s.inRange;
    extendedNamed += s.named;
    singleRow("prism or sheet", shares[i], s);
  }
  std::printf("\nTrue depth inside the range of the pick that names it, over all sets: %d of %d (%.0f %%)\n",
              rangeHeld, rangeNamed, percent(rangeHeld, rangeNamed));
  std::printf("The centre's depth inside the range, prisms and sheets: %d of %d (%.0f %%)\n",
              extendedHeld, extendedNamed, percent(extendedHeld, extendedNamed));
  return 0;
}
