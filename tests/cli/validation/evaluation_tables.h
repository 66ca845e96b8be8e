// The evaluation's results as markdown: a table per kind and noise level of the program's
// picks beside the Euler peer's, one of the profiles of regional and noise alone, and a
// summary per kind; and one of the profiles grouped by what was drawn for them.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "evaluation_profiles.h"
#include "source_scoring.h"

namespace quilmar::validation {

struct MethodTallies {
  ScoreTally today;  // the program's source picks
  ScoreTally euler;
};

// By kind and noise level (an index into kNoiseShares).
using EvaluationTallies = std::map<std::pair<EvaluationKind, int>, MethodTallies>;

std::string EvaluationTablesMarkdown(const EvaluationTallies& tallies);

// The profiles with bodies grouped by what was drawn for them ("uneven stations", ...),
// in the order given: a row each of right today and right by Euler.
using ConditionTallies = std::vector<std::pair<std::string, MethodTallies>>;
std::string ConditionTableMarkdown(const ConditionTallies& tallies);

}  // namespace quilmar::validation
