// The rules of a right source, and their sums over a set of profiles.
#include "source_scoring.h"

#include <algorithm>
#include <cmath>

namespace quilmar::validation {

namespace {

// Tests listed sources against the known bodies of a profile and sums the verdicts. ScoreProfile
// applies RightFor and RangeHolds to one profile's sources, and ScoreTally::Add folds the
// resulting ProfileScore into running counts. Position and depth range are judged apart, so a
// source can pass one test and fail the other.
constexpr double kRightShareOfDepth = 0.15;

}  // namespace

bool RightFor(const ListedSource& source, const Body& body) {
  const SourceTarget t = TargetOf(body);
  const double reach = kRightShareOfDepth * t.depth;
  if (std::fabs(source.distance - t.x) > reach) return false;
  if (body.kind == BodyKind::Step) {
    // The slack scales with each edge's own depth: a throw from 100 to 200 accepts about 85 to
    // 230.
    return source.depth >= (1 - kRightShareOfDepth) * t.top &&
           source.depth <= (1 + kRightShareOfDepth) * t.bottom;
  }
  return std::fabs(source.depth - t.depth) <= reach;
}

bool RangeHolds(const ListedSource& source, const Body& body) {
  const SourceTarget t = TargetOf(body);
  return source.depthLow <= t.bottom && t.top <= source.depthHigh;
}

ProfileScore ScoreProfile(const EvaluationProfile& profile,
                          const std::vector<ListedSource>& sources) {
  ProfileScore s;
  s.listed = static_cast<int>(sources.size());
  for (const ListedSource& source : sources) {
    // The first matching body in profile order takes the source, so one right for two bodies
    // counts once.
    const auto body = std::find_if(profile.bodies.begin(), profile.bodies.end(),
                                   [&](const Body& b) { return RightFor(source, b); });
    if (body == profile.bodies.end()) continue;
    ++s.rightSources;
    s.rightSourcesInRange += RangeHolds(source, *body);
  }
  // Without bodies right stays false, where all_of would give true.
  if (profile.bodies.size() == 1) {
    s.hasFirst = !sources.empty();
    // hasFirst comes first because front() on an empty vector is undefined.
    s.right = s.hasFirst && RightFor(sources.front(), profile.bodies.front());
    s.firstInRange = s.hasFirst && RangeHolds(sources.front(), profile.bodies.front());
  } else if (!profile.bodies.empty()) {
    s.right = std::all_of(profile.bodies.begin(), profile.bodies.end(), [&](const Body& b) {
      return std::any_of(sources.begin(), sources.end(),
                         [&](const ListedSource& source) { return RightFor(source, b); });
    });
  }
  return s;
}

void ScoreTally::Add(const EvaluationProfile& profile, const ProfileScore& score, bool ran) {
  ++profiles;
  bodies += static_cast<int>(profile.bodies.size());
  // A failed run still counts in profiles, and in noneListed if it listed nothing.
  failed += !ran;
  right += score.right;
  listed += score.listed;
  mostListed = std::max(mostListed, score.listed);
  noneListed += score.listed == 0;
  rightSources += score.rightSources;
  rightSourcesInRange += score.rightSourcesInRange;
  firsts += score.hasFirst;
  firstsInRange += score.firstInRange;
}

}  // namespace quilmar::validation
