// Whether the sources a method listed for an evaluation profile name its bodies.
//
// A source is right for a body when it lies within 15 % of the body's depth from the
// target (its centre) in depth and in distance alike; for a step, when it lies that near
// the edge along the profile and its depth within the throw (top to bottom, 15 % slack
// beyond each). A profile of one body is right when its first listed source is; one of
// two or three when every body is named by some listed source.
#pragma once

#include <vector>

#include "evaluation_profiles.h"
#include "listed_source.h"

namespace quilmar::validation {

bool RightFor(const ListedSource& source, const Body& body);
// The true depth inside the source's range; for a step, the range meeting the throw.
bool RangeHolds(const ListedSource& source, const Body& body);

struct ProfileScore {
  bool right = false;
  int listed = 0;
  int rightSources = 0;         // listed sources right for some body
  int rightSourcesInRange = 0;  // of those, with that body's depth inside the range
  bool hasFirst = false;        // one body, and a source listed
  bool firstInRange = false;    // the first listed source's range holds the body's depth
};
ProfileScore ScoreProfile(const EvaluationProfile& profile,
                          const std::vector<ListedSource>& sources);

// The scores of a set of profiles of one kind and noise level, by one method.
struct ScoreTally {
  int profiles = 0;
  int bodies = 0;
  int failed = 0;  // the run did not complete
  int right = 0;
  int listed = 0;
  int mostListed = 0;  // on any one profile
  int noneListed = 0;
  int rightSources = 0;
  int rightSourcesInRange = 0;
  int firsts = 0;
  int firstsInRange = 0;

  void Add(const EvaluationProfile& profile, const ProfileScore& score, bool ran);
};

}  // namespace quilmar::validation
