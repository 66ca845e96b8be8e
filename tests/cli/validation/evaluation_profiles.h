// The evaluation set of the source picks: profiles over bodies drawn from a seed, with the
// troubles of field data (regional fields, noise, uneven stations with gaps, deep bodies
// on short profiles, bodies near an end, density deficits), and profiles of regional and
// noise alone.
//
// Units: metres (depth positive down), kg/m^3, mGal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/synthetic_profiles.h"

namespace quilmar::validation {

enum class EvaluationKind { Cylinder, Sphere, Prism, Sheet, Step, Pair, Triple, NoiseOnly };

inline constexpr EvaluationKind kBodyKinds[] = {
    EvaluationKind::Cylinder, EvaluationKind::Sphere, EvaluationKind::Prism, EvaluationKind::Sheet,
    EvaluationKind::Step,     EvaluationKind::Pair,   EvaluationKind::Triple};

// The noise levels: standard deviation over the peak |anomaly| of the bodies.
inline constexpr double kNoiseShares[] = {0.0, 0.005, 0.01, 0.02, 0.05};

// "cylinder", "sphere", "prism", "sheet", "step", "pair", "triple", "noise".
const char* KindName(EvaluationKind kind);
std::optional<EvaluationKind> KindOfName(const std::string& name);

struct EvaluationProfile {
  EvaluationKind kind = EvaluationKind::Cylinder;
  int noiseLevel = 0;        // index into kNoiseShares
  int index = 0;             // within its kind and noise level
  std::vector<Body> bodies;  // none for regional and noise alone
  std::vector<double> x;     // the stations, rising
  std::vector<double> cba;
  double peakAnomaly = 0;  // largest |anomaly| of the bodies over the stations
  // What was drawn, for the description.
  bool quadraticRegional = false;
  bool unevenStations = false;
  bool deficit = false;
  bool deepAgainstLength = false;
  bool nearEnd = false;
};

// COUNT profiles of each kind at each noise level (and noiseOnlyCount of regional and noise
// alone at each level), those of `only` when given. The same seed gives the same set.
std::vector<EvaluationProfile> MakeEvaluationSet(uint32_t seed, int count, int noiseOnlyCount,
                                                 std::optional<EvaluationKind> only);

// Where a source should be found for the body: the centre of its cross-section, or of a
// step, the edge at its mid depth.
struct SourceTarget {
  double x = 0;
  double depth = 0;
  double top = 0;  // a step's throw; the depth for the others
  double bottom = 0;
};
SourceTarget TargetOf(const Body& body);

// "sphere x = 5120 m, depth 148 m; 1234 stations uneven, quadratic regional, noise 1 %".
std::string Describe(const EvaluationProfile& profile);

}  // namespace quilmar::validation
