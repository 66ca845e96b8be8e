// Random bodies, their noisy profiles, the sweep and the scoring of the picks.
#include "pick_trials.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <optional>
#include <random>
#include <sstream>

#include "cli/batch_host.h"
#include "report/sweep_summary.h"
#include "core/message_sink.h"
#include "core/profile_reader.h"
#include "session/tng_session.h"
#include "session/field_sweep.h"

namespace quilmar::validation {

namespace {

// The tolerance grows with the body: a centre at 100 m allows 15 m of error in depth and 15 m
// along the profile, one at 200 m allows 30 m in each.
constexpr double kRightShareOfDepth = 0.15;

// Uniform in [low, high) and unit normal numbers from the raw output of mt19937, which
// the standard fixes (its distributions it does not).
double Uniform(std::mt19937& engine, double low, double high) {
  // The engine gives 0 to 4294967295, so the quotient runs from 0 to just under 1 and `high` stays
  // excluded.
  return low + (high - low) * (static_cast<double>(engine()) / 4294967296.0);
}

// Box-Muller transform that keeps the cosine half only, so each normal number costs two draws of
// the engine.
double UnitNormal(std::mt19937& engine) {
  // The added 1 above and below the line keeps u1 strictly between 0 and 1: a draw of 0 would
  // otherwise send log to minus infinity.
  const double u1 = (static_cast<double>(engine()) + 1.0) / 4294967297.0;
  const double u2 = static_cast<double>(engine()) / 4294967296.0;
  return std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
}

// Takes one draw, for the kind. Position and depth come in ready drawn, so the caller fixes their
// place in the sequence.
Body RandomBody(std::mt19937& engine, double x, double depth) {
  Body body;
  body.kind = engine() % 2 ? BodyKind::Cylinder : BodyKind::Sphere;
  body.x = x;
  body.depth = depth;
  body.radius = body.kind == BodyKind::Cylinder ? 30 : 50;
  body.densityContrast = 1000;
  return body;
}

// `count` trials whose bodies `drawBodies` draws from the engine, each on 101 or 201
// points with its own noise seed.
template <typename DrawBodies>
std::vector<PickTrial> Trials(uint32_t seed, int count, double noiseShare, DrawBodies drawBodies) {
  // One engine serves the whole set, so a larger count keeps the earlier trials and appends to
  // them. The noise share takes no part in the draws: equal seeds give equal bodies at every noise
  // level.
  std::mt19937 engine(seed);
  std::vector<PickTrial> trials;
  for (int i = 0; i < count; ++i) {
    PickTrial trial;
    // Bodies, point count and noise seed are drawn in this order. Swapping these lines or adding a
    // draw changes the trials that a given seed stands for.
    trial.bodies = drawBodies(engine);
    trial.points = engine() % 2 ? 101 : 201;
    trial.noiseShare = noiseShare;
    trial.noiseSeed = static_cast<uint32_t>(engine());  // mt19937 draws 32 bits
    trials.push_back(trial);
  }
  return trials;
}

}  // namespace

std::vector<PickTrial> SingleBodyTrials(uint32_t seed, int count, double noiseShare) {
  return Trials(seed, count, noiseShare, [](std::mt19937& engine) {
    // Named variables fix the order of the draws; as arguments of one call they could be evaluated
    // in either order, and a seed would give other bodies under another compiler.
    const double x = Uniform(engine, 300, 700);
    const double depth = Uniform(engine, 80, 220);
    return std::vector<Body>{RandomBody(engine, x, depth)};
  });
}

std::vector<PickTrial> TwoBodyTrials(uint32_t seed, int count, double noiseShare) {
  return Trials(seed, count, noiseShare, [](std::mt19937& engine) {
    const double apart = Uniform(engine, 250, 600);
    // `apart` stays below 600, so the upper limit stays above 250 and the range cannot turn over.
    // The second body, at first + apart, stays below 850 m.
    const double first = Uniform(engine, 150, 850 - apart);
    const double firstDepth = Uniform(engine, 80, 150);
    const Body a = RandomBody(engine, first, firstDepth);
    const double secondDepth = Uniform(engine, 80, 150);
    return std::vector<Body>{a, RandomBody(engine, first + apart, secondDepth)};
  });
}

std::vector<PickTrial> ExtendedBodyTrials(uint32_t seed, int count, double noiseShare) {
  return Trials(seed, count, noiseShare, [](std::mt19937& engine) {
    Body body;
    body.densityContrast = 1000;
    const double x = Uniform(engine, 300, 700);
    const double depth = Uniform(engine, 80, 220);  // of the centre
    if (engine() % 2) {
      body.kind = BodyKind::Prism;
      body.x = x;
      body.width = Uniform(engine, 60, 200);
      // The cap keeps the top at least 20 m down: a centre at 80 m allows a height of 120 m. Since
      // no centre is shallower than that, the upper limit never falls below the lower one of 60.
      const double height = Uniform(engine, 60, std::min(200.0, 2 * (depth - 20)));
      // A prism's `depth` is its top, so a centre at 100 m with a height of 80 m is stored as 60
      // and 140 m.
      body.depth = depth - height / 2;
      body.bottomDepth = depth + height / 2;
    } else {
      body.kind = BodyKind::Sheet;
      body.width = 10;
      body.length = Uniform(engine, 100, 250);
      body.dipDegrees = Uniform(engine, 20, 160);
      const double dip = body.dipDegrees * std::numbers::pi / 180;
      // Short enough that the top stays 20 m below the surface.
      body.length = std::min(body.length, 2 * (depth - 20) / std::sin(dip));
      // A sheet is stored by its upper end, half a length back from the centre along the dip. With
      // a centre at 80 m and a dip of 90 degrees, a length of 120 m puts that end at 20 m. Past 90
      // degrees the cosine is negative and the end lies at a larger x than the centre.
      body.x = x - body.length / 2 * std::cos(dip);
      body.depth = depth - body.length / 2 * std::sin(dip);
    }
    return std::vector<Body>{body};
  });
}

// Undoes the shifts of ExtendedBodyTrials; cylinders and spheres come back unchanged. Apply it
// once only: the copy keeps its length and bottom depth, so a second call would move a prism or a
// sheet again.
Body Centre(const Body& body) {
  Body centre = body;
  if (body.kind == BodyKind::Prism) centre.depth = 0.5 * (body.depth + body.bottomDepth);
  if (body.kind == BodyKind::Sheet) {
    const double dip = body.dipDegrees * std::numbers::pi / 180;
    centre.x = body.x + body.length / 2 * std::cos(dip);
    centre.depth = body.depth + body.length / 2 * std::sin(dip);
  }
  return centre;
}

std::vector<SourcePick> SweepAndPick(const PickTrial& trial, SourcePick* summaryPick) {
  SyntheticProfile profile;
  profile.bodies = trial.bodies;
  profile.pointCount = trial.points;
  const std::vector<double> anomaly = ProfileAnomaly(profile);
  // The noise is scaled by the peak of the clean anomaly, taken before any noise is added.
  double peak = 0;
  for (const double g : anomaly) peak = std::max(peak, std::fabs(g));
  std::mt19937 engine(trial.noiseSeed);

  auto session = std::make_unique<TngSession>();
  SetSessionStartValues(*session, 300, 200);
  // Entry 0 is a filler, so the stations sit at 1 to PointCount: 101 points make vectors of 102
  // entries.
  session->ProfileX.assign(1, 0.0);
  session->ProfileCba.assign(1, 0.0);
  const double spacing = (profile.xLast - profile.xFirst) / (profile.pointCount - 1);
  for (int32_t i = 0; i < profile.pointCount; ++i) {
    session->ProfileX.push_back(profile.xFirst + i * spacing);
    session->ProfileCba.push_back(anomaly[static_cast<std::size_t>(i)] +
                                  trial.noiseShare * peak * UnitNormal(engine));
  }
  session->PointCount = profile.pointCount;
  session->XMin = profile.xFirst;
  session->XMax = profile.xLast;
  std::ostringstream messages;
  BatchSweepHost host({session->Profile(), session->Section(), session->Results(), session->Image()},
                      messages, nullptr, false, nullptr);
  if (!AllocProfileBuffers(*session, host)) return {};
  const ProfileDefaults defaults = DefaultsForProfile(*session, '.');
  if (RunTngSweep(*session, {"0", "400", "1", defaults.lastNText, defaults.stepText}, '.', host)
          .kind != SweepKind::Completed) {
    return {};
  }
  if (summaryPick) {
    *summaryPick = {};
    // `s` is an entry of the per-N* arrays, not an N* itself.
    std::optional<int32_t> s = FirstInteriorMaximum(session->GnMaxByN);
    auto peakOf = [&](int32_t entry) {
      // The host's peaks are keyed by N*, so the entry is first turned into its N* through SweptN.
      // An N* without a peak yields a default SectionPeak.
      const auto found = host.Peaks().find(static_cast<int32_t>(session->SweptN[entry]));
      return found == host.Peaks().end() ? SectionPeak{} : found->second;
    };
    // A maximum whose peak is not inside the section is passed over, and the search goes on from
    // the entry after it.
    if (s && !PeakInsideSection(session->Profile(), session->Section(), peakOf(*s))) {
      s = FirstMaximumInsideSection(session->Profile(), session->Section(), session->Results(),
                                    host.Peaks(), *s + 1);
    }
    if (s) {
      // The session holds this depth as negative downwards; the sign is turned so that it compares
      // with the bodies' positive depths.
      summaryPick->depth = -session->DepthOfGnMaxByN[*s];
      summaryPick->distance = PointDistance(session->Profile(), peakOf(*s).point);
      summaryPick->nStar = static_cast<int32_t>(session->SweptN[*s]);
      summaryPick->gn = session->GnMaxByN[*s];
    }
  }
  return host.SourcePicks();
}

// Both tolerances come from the centre's depth, not from its x. For a body at x = 500 m, 100 m
// deep, a pick at 510 m and 114 m is right, and one at 510 m and 116 m is not.
bool Right(const SourcePick& pick, const Body& body, bool sections) {
  const Body c = Centre(body);
  const double depth = sections ? pick.sectionDepth : pick.depth;
  const double distance = sections ? pick.sectionDistance : pick.distance;
  return std::fabs(depth - c.depth) <= kRightShareOfDepth * c.depth &&
         std::fabs(distance - c.x) <= kRightShareOfDepth * c.depth;
}

// Tests the depth alone, both ends included; a pick far along the profile can pass, so combine it
// with Right where the position matters.
bool InRange(const SourcePick& pick, const Body& body) {
  const double depth = Centre(body).depth;
  return pick.depthLow <= depth && depth <= pick.depthHigh;
}

PickScore ScoreTrials(const std::vector<PickTrial>& trials) {
  PickScore score;
  for (const PickTrial& trial : trials) {
    // Stays at its defaults when the sweep fails. Such a trial still counts in `trials`, with
    // nothing listed or right, so a failure weighs as a miss.
    SourcePick summary;
    const std::vector<SourcePick> picks = SweepAndPick(trial, &summary);
    ++score.trials;
    score.listed += static_cast<int>(picks.size());
    int namedHere = 0;
    int sectionsNamedHere = 0;
    for (const Body& body : trial.bodies) {
      sectionsNamedHere += std::any_of(picks.begin(), picks.end(), [&](const SourcePick& pick) {
        return Right(pick, body, true);
      });
    }
    // The first right pick in list order settles both the name and the range for a body; later
    // ones are not looked at. In the random pairs one pick cannot name both bodies, as they lie at
    // least 250 m apart and the tolerance stays below 22.5 m.
    for (const Body& body : trial.bodies) {
      for (const SourcePick& pick : picks) {
        if (!Right(pick, body)) continue;
        ++namedHere;
        score.inRange += InRange(pick, body);
        break;
      }
    }
    score.named += namedHere;
    for (const Body& body : trial.bodies) {
      // Depth 0 marks that the summary's rule found nothing. The break keeps this to one count per
      // trial, also for a pair.
      if (summary.depth > 0 && Right(summary, body)) {
        ++score.summaryRight;
        break;
      }
    }
    if (trial.bodies.size() == 1) {
      // Only the front pick counts here: a body found by the second pick raises `named` but not
      // `right`.
      const bool first = !picks.empty() && Right(picks.front(), trial.bodies.front());
      score.right += first;
      score.firstInRange += !picks.empty() && InRange(picks.front(), trial.bodies.front());
      score.sectionsRight += !picks.empty() && Right(picks.front(), trial.bodies.front(), true);
      if (!picks.empty()) {
        // A sum, not a mean: a range of 90 to 120 m on a body at 100 m adds 0.3. Trials without
        // picks add nothing, so dividing by `trials` counts them as zero width.
        score.rangeWidth += (picks.front().depthHigh - picks.front().depthLow) /
                            Centre(trial.bodies.front()).depth;
      }
    } else {
      score.right += namedHere == static_cast<int>(trial.bodies.size());
      score.sectionsRight += sectionsNamedHere == static_cast<int>(trial.bodies.size());
    }
  }
  return score;
}

std::string Describe(const PickTrial& trial) {
  std::string text;
  char buffer[160];
  for (const Body& body : trial.bodies) {
    const Body c = Centre(body);
    const char* kind = body.kind == BodyKind::Cylinder ? "cylinder"
                       : body.kind == BodyKind::Sphere ? "sphere"
                       : body.kind == BodyKind::Prism  ? "prism"
                                                       : "sheet";
    // The separator depends on `text` being empty, so it stands between bodies and not before the
    // first.
    std::snprintf(buffer, sizeof buffer, "%s%s x = %.0f m, depth %.0f m", text.empty() ? "" : "; ",
                  kind, c.x, c.depth);
    text += buffer;
    if (body.kind == BodyKind::Prism) {
      std::snprintf(buffer, sizeof buffer, " (%.0f m wide, %.0f-%.0f m)", body.width, body.depth,
                    body.bottomDepth);
      text += buffer;
    } else if (body.kind == BodyKind::Sheet) {
      std::snprintf(buffer, sizeof buffer, " (%.0f m long, dip %.0f)", body.length, body.dipDegrees);
      text += buffer;
    }
  }
  std::snprintf(buffer, sizeof buffer, " (%d points, noise %.1f %%)", trial.points,
                100 * trial.noiseShare);
  return text + buffer;
}

std::string Describe(const std::vector<SourcePick>& picks) {
  std::string text;
  char buffer[160];
  for (const SourcePick& p : picks) {
    std::snprintf(buffer, sizeof buffer, "[depth %.1f (%.0f-%.0f), x %.1f, N* %d, Gn %.2f] ",
                  p.depth, p.depthLow, p.depthHigh, p.distance, p.nStar, p.gn);
    text += buffer;
  }
  return text.empty() ? "no source" : text;
}

}  // namespace quilmar::validation
