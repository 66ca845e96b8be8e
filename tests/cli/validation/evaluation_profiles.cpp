// Drawing the evaluation set: the bodies, their placement on the profile, the stations,
// the regional field and the noise.
#include "evaluation_profiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>

#include "fixed_random.h"

namespace quilmar::validation {

namespace {

constexpr double kShallowest = 50;  // metres
constexpr double kDeepest = 5000;   // metres
constexpr int32_t kFewestPoints = 200;
constexpr int32_t kMostPoints = 3000;
constexpr double kNoiseOnlyPeak = 1.0;  // mGal: what the noise and regional scale with there

// Drawn for every profile with a body, in this order, so that one draw never shifts another.
struct Layout {
  int32_t points = 0;
  double xFirst = 0;
  bool deficit = false;
  bool uneven = false;
  bool quadratic = false;
  bool deep = false;     // length / depth below 6
  bool nearEnd = false;  // single bodies only
  double ratio = 0;      // length / depth
  uint32_t stationSeed = 0;
  uint32_t noiseSeed = 0;
  double linearChange = 0;  // over the profile, in peaks
  double offset = 0;        // mGal
  double curvature = 0;     // at the ends, in peaks
};

Layout DrawLayout(std::mt19937& engine) {
  Layout l;
  l.points = UniformInteger(engine, kFewestPoints, kMostPoints);
  l.xFirst = 1000.0 * UniformInteger(engine, 0, 20);
  l.deficit = Chance(engine, 0.2);
  l.uneven = Chance(engine, 1.0 / 3);
  l.quadratic = Chance(engine, 0.5);
  l.deep = Chance(engine, 0.2);
  l.nearEnd = Chance(engine, 0.25);
  l.ratio = l.deep ? Uniform(engine, 4, 6) : LogUniform(engine, 6, 50);
  l.stationSeed = static_cast<uint32_t>(engine());
  l.noiseSeed = static_cast<uint32_t>(engine());
  l.linearChange = Uniform(engine, -2, 2);
  l.offset = Uniform(engine, -20, 20);
  l.curvature = Uniform(engine, -1, 1);
  return l;
}

// One body of the kind centred (or, a step, with its edge) at x = 0, its target at `depth`.
Body DrawBody(EvaluationKind kind, double depth, std::mt19937& engine) {
  Body b;
  b.densityContrast = Uniform(engine, 150, 600);
  switch (kind) {
    case EvaluationKind::Cylinder:
      b.kind = BodyKind::Cylinder;
      b.depth = depth;
      b.radius = depth * Uniform(engine, 0.2, 0.6);
      break;
    case EvaluationKind::Sphere:
      b.kind = BodyKind::Sphere;
      b.depth = depth;
      b.radius = depth * Uniform(engine, 0.25, 0.6);
      break;
    case EvaluationKind::Prism: {
      b.kind = BodyKind::Prism;
      const double height = depth * Uniform(engine, 0.4, 1.0);
      b.width = depth * Uniform(engine, 0.3, 1.5);
      b.depth = depth - height / 2;
      b.bottomDepth = depth + height / 2;
      break;
    }
    case EvaluationKind::Sheet: {
      b.kind = BodyKind::Sheet;
      b.width = depth * Uniform(engine, 0.03, 0.1);
      b.dipDegrees = Uniform(engine, 20, 160);
      const double dip = b.dipDegrees * std::numbers::pi / 180;
      // Its top stays at least 0.3 of the centre's depth below the surface.
      b.length = std::min(depth * Uniform(engine, 0.5, 1.2), 1.4 * depth / std::sin(dip));
      b.x = -b.length / 2 * std::cos(dip);
      b.depth = depth - b.length / 2 * std::sin(dip);
      break;
    }
    case EvaluationKind::Step: {
      b.kind = BodyKind::Step;
      b.densityContrast = Uniform(engine, 100, 400);
      b.depth = depth * Uniform(engine, 0.3, 0.8);
      b.bottomDepth = 2 * depth - b.depth;
      break;
    }
    default:
      break;
  }
  return b;
}

void Shift(Body& body, double dx) { body.x += dx; }

double BodiesAt(const std::vector<Body>& bodies, double x) {
  double g = 0;
  for (const Body& b : bodies) g += BodyGravity(b, x);
  return g;
}

// Stations from xFirst to xFirst + length: even, or moved by up to a third of a gap with
// one to three stretches left out (never the ends).
std::vector<double> Stations(int32_t points, double xFirst, double length, bool uneven,
                             uint32_t seed) {
  std::mt19937 engine(seed);
  const double gap = length / (points - 1);
  std::vector<double> x(static_cast<std::size_t>(points));
  for (int32_t i = 0; i < points; ++i) {
    const bool end = i == 0 || i == points - 1;
    const double jitter = uneven && !end ? Uniform(engine, -1.0 / 3, 1.0 / 3) * gap : 0.0;
    x[static_cast<std::size_t>(i)] = xFirst + i * gap + jitter;
  }
  if (!uneven) return x;
  const int gaps = UniformInteger(engine, 1, 3);
  for (int k = 0; k < gaps; ++k) {
    const double width = length * Uniform(engine, 0.01, 0.04);
    const double centre = xFirst + length * Uniform(engine, 0.1, 0.9);
    std::erase_if(x, [&](double v) { return std::fabs(v - centre) < width / 2; });
  }
  return x;
}

// The anomaly of the bodies at the stations, with the regional field and the noise.
void FillProfile(EvaluationProfile& p, const Layout& l, double length) {
  p.x = Stations(l.points, l.xFirst, length, l.uneven, l.stationSeed);
  std::vector<double> bodies(p.x.size());
  double peak = 0;
  for (std::size_t i = 0; i < p.x.size(); ++i) {
    bodies[i] = BodiesAt(p.bodies, p.x[i]);
    peak = std::max(peak, std::fabs(bodies[i]));
  }
  p.peakAnomaly = p.bodies.empty() ? kNoiseOnlyPeak : peak;
  const double scale = p.peakAnomaly;
  const double middle = l.xFirst + length / 2;
  std::mt19937 noise(l.noiseSeed);
  const double sd = kNoiseShares[p.noiseLevel] * scale;
  p.cba.resize(p.x.size());
  for (std::size_t i = 0; i < p.x.size(); ++i) {
    const double u = (p.x[i] - middle) / (length / 2);  // -1 .. 1
    double g = bodies[i] + l.offset + l.linearChange * scale * u / 2;
    if (l.quadratic) g += l.curvature * scale * u * u;
    if (sd > 0) g += sd * UnitNormal(noise);
    p.cba[i] = g;
  }
  p.quadraticRegional = l.quadratic;
  p.unevenStations = l.uneven;
}

EvaluationProfile SingleBodyProfile(EvaluationKind kind, int level, std::mt19937& engine) {
  const Layout l = DrawLayout(engine);
  const double depth = LogUniform(engine, kShallowest, kDeepest);
  Body body = DrawBody(kind, depth, engine);
  if (l.deficit) body.densityContrast = -body.densityContrast;
  const double length = l.ratio * depth;
  const bool fromRight = engine() % 2;
  const double offset = l.nearEnd ? std::min(depth * Uniform(engine, 0.5, 2.0), 0.2 * length)
                                  : length * Uniform(engine, 0.3, 0.5);
  Shift(body, l.xFirst + (fromRight ? length - offset : offset));
  EvaluationProfile p;
  p.kind = kind;
  p.noiseLevel = level;
  p.bodies = {body};
  p.deficit = l.deficit;
  p.deepAgainstLength = l.deep;
  p.nearEnd = l.nearEnd;
  FillProfile(p, l, length);
  return p;
}

// Two or three cylinders and spheres, each 2.5 to 4 times the deeper of two neighbours'
// depths from the next, the weaker ones down to a quarter of the strongest's peak.
EvaluationProfile GroupProfile(EvaluationKind kind, int level, std::mt19937& engine) {
  const Layout l = DrawLayout(engine);
  const int count = kind == EvaluationKind::Pair ? 2 : 3;
  const double reference = LogUniform(engine, kShallowest, kDeepest);
  std::vector<Body> bodies;
  for (int i = 0; i < count; ++i) {
    const double depth =
        i == 0 ? reference
               : std::clamp(reference * LogUniform(engine, 0.6, 1.6), kShallowest, kDeepest);
    const EvaluationKind member = engine() % 2 ? EvaluationKind::Cylinder : EvaluationKind::Sphere;
    bodies.push_back(DrawBody(member, depth, engine));
  }
  // The body at the reference depth at a random place in the row, and a random one the
  // strongest: the others are scaled to their share of its peak.
  std::swap(bodies[0], bodies[static_cast<std::size_t>(UniformInteger(engine, 0, count - 1))]);
  const auto strongest = static_cast<std::size_t>(UniformInteger(engine, 0, count - 1));
  const double top = BodyGravity(bodies[strongest], bodies[strongest].x);
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    if (i == strongest) continue;
    const double share = Uniform(engine, 0.25, 1.0);
    bodies[i].densityContrast *= share * top / BodyGravity(bodies[i], bodies[i].x);
  }
  double x = 0;
  double deepest = 0;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    if (i > 0) x += Uniform(engine, 2.5, 4.0) * std::max(bodies[i - 1].depth, bodies[i].depth);
    bodies[i].x = x;
    deepest = std::max(deepest, bodies[i].depth);
  }
  const double span = x;
  double left = deepest * Uniform(engine, 1.0, 3.0);
  const double right = deepest * Uniform(engine, 1.0, 3.0);
  const double length = std::max(span + left + right, l.ratio * deepest);
  left += (length - span - left - right) * Uniform(engine, 0, 1);
  EvaluationProfile p;
  p.kind = kind;
  p.noiseLevel = level;
  for (Body& b : bodies) {
    if (l.deficit) b.densityContrast = -b.densityContrast;
    Shift(b, l.xFirst + left);
  }
  p.bodies = bodies;
  p.deficit = l.deficit;
  p.deepAgainstLength = length / deepest < 6;
  FillProfile(p, l, length);
  return p;
}

EvaluationProfile NoiseOnlyProfile(int level, std::mt19937& engine) {
  const Layout l = DrawLayout(engine);
  const double length = LogUniform(engine, 1000, 100000);
  EvaluationProfile p;
  p.kind = EvaluationKind::NoiseOnly;
  p.noiseLevel = level;
  FillProfile(p, l, length);
  return p;
}

EvaluationProfile DrawProfile(EvaluationKind kind, int level, std::mt19937& engine) {
  switch (kind) {
    case EvaluationKind::Pair:
    case EvaluationKind::Triple:
      return GroupProfile(kind, level, engine);
    case EvaluationKind::NoiseOnly:
      return NoiseOnlyProfile(level, engine);
    default:
      return SingleBodyProfile(kind, level, engine);
  }
}

}  // namespace

const char* KindName(EvaluationKind kind) {
  switch (kind) {
    case EvaluationKind::Cylinder:
      return "cylinder";
    case EvaluationKind::Sphere:
      return "sphere";
    case EvaluationKind::Prism:
      return "prism";
    case EvaluationKind::Sheet:
      return "sheet";
    case EvaluationKind::Step:
      return "step";
    case EvaluationKind::Pair:
      return "pair";
    case EvaluationKind::Triple:
      return "triple";
    case EvaluationKind::NoiseOnly:
      return "noise";
  }
  return "?";
}

std::optional<EvaluationKind> KindOfName(const std::string& name) {
  for (const EvaluationKind kind : kBodyKinds) {
    if (name == KindName(kind)) return kind;
  }
  if (name == KindName(EvaluationKind::NoiseOnly)) return EvaluationKind::NoiseOnly;
  return std::nullopt;
}

std::vector<EvaluationProfile> MakeEvaluationSet(uint32_t seed, int count, int noiseOnlyCount,
                                                 std::optional<EvaluationKind> only) {
  std::vector<EvaluationKind> kinds(std::begin(kBodyKinds), std::end(kBodyKinds));
  kinds.push_back(EvaluationKind::NoiseOnly);
  std::vector<EvaluationProfile> set;
  for (const EvaluationKind kind : kinds) {
    if (only && *only != kind) continue;
    const int perLevel = kind == EvaluationKind::NoiseOnly ? noiseOnlyCount : count;
    for (int level = 0; level < static_cast<int>(std::size(kNoiseShares)); ++level) {
      // Each kind and level has its own stream, so that a filtered run draws the same
      // profiles as the full one. seed_seq's mixing is fixed by the standard.
      std::seed_seq sequence{seed, static_cast<uint32_t>(kind), static_cast<uint32_t>(level)};
      std::mt19937 engine(sequence);
      for (int i = 0; i < perLevel; ++i) {
        // Each profile from a seed of its own: a change in how one is drawn leaves the
        // others as they were.
        std::mt19937 own(engine());
        EvaluationProfile p = DrawProfile(kind, level, own);
        p.index = i;
        set.push_back(std::move(p));
      }
    }
  }
  return set;
}

SourceTarget TargetOf(const Body& body) {
  SourceTarget t;
  t.x = body.x;
  t.depth = body.depth;
  switch (body.kind) {
    case BodyKind::Prism:
      t.depth = 0.5 * (body.depth + body.bottomDepth);
      break;
    case BodyKind::Sheet: {
      const double dip = body.dipDegrees * std::numbers::pi / 180;
      t.x = body.x + body.length / 2 * std::cos(dip);
      t.depth = body.depth + body.length / 2 * std::sin(dip);
      break;
    }
    case BodyKind::Step:
      t.depth = 0.5 * (body.depth + body.bottomDepth);
      t.top = body.depth;
      t.bottom = body.bottomDepth;
      return t;
    default:
      break;
  }
  t.top = t.bottom = t.depth;
  return t;
}

std::string Describe(const EvaluationProfile& p) {
  std::string text;
  char buffer[200];
  for (const Body& body : p.bodies) {
    const SourceTarget t = TargetOf(body);
    const char* name = body.kind == BodyKind::Cylinder ? "cylinder"
                       : body.kind == BodyKind::Sphere ? "sphere"
                       : body.kind == BodyKind::Prism  ? "prism"
                       : body.kind == BodyKind::Sheet  ? "sheet"
                                                       : "step";
    std::snprintf(buffer, sizeof buffer, "%s%s x = %.0f m, depth %.0f m", text.empty() ? "" : "; ",
                  name, t.x, t.depth);
    text += buffer;
    if (body.kind == BodyKind::Step) {
      std::snprintf(buffer, sizeof buffer, " (%.0f-%.0f m)", t.top, t.bottom);
      text += buffer;
    }
  }
  if (text.empty()) text = "regional and noise alone";
  std::snprintf(buffer, sizeof buffer, "; %zu stations over %.0f-%.0f m%s%s%s%s%s, noise %.1f %%",
                p.x.size(), p.x.front(), p.x.back(), p.unevenStations ? ", uneven" : "",
                p.quadraticRegional ? ", quadratic regional" : "", p.deficit ? ", deficit" : "",
                p.deepAgainstLength ? ", deep against the length" : "",
                p.nearEnd ? ", near an end" : "", 100 * kNoiseShares[p.noiseLevel]);
  return text + buffer;
}

}  // namespace quilmar::validation
