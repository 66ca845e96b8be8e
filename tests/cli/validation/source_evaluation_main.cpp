// quilmar-source-evaluation: the source picks on the evaluation set, beside a textbook
// Euler deconvolution of the same profiles, printed as markdown tables.
//
//   quilmar-source-evaluation [COUNT [SEED]] [--kind KIND] [--noise-count N]
//                             [--threads N] [--verbose]
//
// COUNT profiles of each kind at each noise level (default 11), drawn from SEED (default
// 2027); N profiles of regional and noise alone at each level (default 20); KIND one of
// cylinder, sphere, prism, sheet, step, pair, triple, noise; every core by default;
// --verbose tells each profile and what both methods listed on standard error.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "batch_profile_pass.h"
#include "euler_deconvolution.h"
#include "evaluation_profiles.h"
#include "evaluation_tables.h"
#include "source_scoring.h"

namespace {

using namespace quilmar::validation;

struct Options {
  int count = 11;
  uint32_t seed = 2027;
  int noiseCount = 20;
  // Empty means that no single kind was asked for.
  std::optional<EvaluationKind> kind;
  // 0 means not given; Parse accepts only 1 and above, so the two cannot be confused.
  int threads = 0;
  bool verbose = false;
};

int Usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [COUNT (>= 1) [SEED]] [--kind cylinder|sphere|prism|sheet|step|pair|"
               "triple|noise] [--noise-count N] [--threads N] [--verbose]\n",
               program);
  return 2;
}

// Returns nothing on the first argument it cannot take, and main then prints the usage and exits
// with 2. Options and positional arguments may be mixed, the first positional being the count and
// the second the seed.
std::optional<Options> Parse(int argc, char** argv) {
  Options o;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that needs a value but stands last matches none of its branches and ends in the
    // final else, so argv is not read past its end.
    const bool hasValue = i + 1 < argc;
    if (arg == "--kind" && hasValue) {
      o.kind = KindOfName(argv[++i]);
      if (!o.kind) return std::nullopt;
    } else if (arg == "--noise-count" && hasValue) {
      o.noiseCount = std::atoi(argv[++i]);
      if (o.noiseCount < 0) return std::nullopt;
    } else if (arg == "--threads" && hasValue) {
      o.threads = std::atoi(argv[++i]);
      if (o.threads < 1) return std::nullopt;
    } else if (arg == "--verbose") {
      o.verbose = true;
    } else if (!arg.starts_with("--") && positional == 0) {
      // atoi gives 0 for text that is no number, which the next test turns away. "-5" has a single
      // dash, so it arrives here too and is refused as below 1.
      o.count = std::atoi(arg.c_str());
      if (o.count < 1) return std::nullopt;
      ++positional;
    } else if (!arg.starts_with("--") && positional == 1) {
      o.seed = static_cast<uint32_t>(std::strtoul(arg.c_str(), nullptr, 10));
      ++positional;
    } else {
      return std::nullopt;
    }
  }
  return o;
}

// What one worker leaves for one profile; main reads it only after all threads have joined.
struct Outcome {
  BatchPass pass;
  EulerResult euler;
  std::vector<ListedSource> eulerSources;
};

std::string Describe(const std::vector<ListedSource>& sources) {
  std::string text;
  char buffer[160];
  for (const ListedSource& s : sources) {
    std::snprintf(buffer, sizeof buffer, "[depth %.1f (%.0f-%.0f), x %.1f] ", s.depth, s.depthLow,
                  s.depthHigh, s.distance);
    text += buffer;
  }
  return text.empty() ? "none" : text;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> parsed = Parse(argc, argv);
  if (!parsed) return Usage(argv[0]);
  const Options& options = *parsed;
  const auto start = std::chrono::steady_clock::now();

  const std::vector<EvaluationProfile> set =
      MakeEvaluationSet(options.seed, options.count, options.noiseCount, options.kind);
  // The process id in the name keeps runs at the same time out of each other's files.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("quilmar-source-evaluation-" + std::to_string(static_cast<long>(getpid())));
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "cannot create %s: %s\n", folder.c_str(), error.message().c_str());
    return 1;
  }

  // The largest profiles first, so that no long one is left to run alone at the end.
  std::vector<std::size_t> order(set.size());
  // `order` holds indices into `set`: profiles of 101, 401 and 201 points give 1, 2, 0. The set
  // itself stays in place, so outcomes and tables keep its order.
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return set[a].x.size() > set[b].x.size(); });
  // Sized before any thread starts, so the vector never moves under the workers. Each writes only
  // to the entries it has claimed, which is why no lock is needed.
  std::vector<Outcome> outcomes(set.size());
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    // The atomic increment hands each k to exactly one worker, and each worker stops at its first
    // k past the end. Three profiles on two threads leave `next` at 5.
    for (std::size_t k = next++; k < order.size(); k = next++) {
      const std::size_t i = order[k];
      Outcome& o = outcomes[i];
      // The index makes the name unique within the folder that all workers share.
      o.pass = RunThroughBatch(set[i], folder.string(), "profile_" + std::to_string(i));
      // Euler deconvolution gets the points the batch pass swept, not the drawn stations, so both
      // methods work on the same input.
      const quilmar::ProfilePoints& even = o.pass.swept;
      o.euler = EulerDeconvolution(even.x, even.cba);
      for (const EulerSource& s : o.euler.sources) {
        // Brought into the form of the batch pass's sources, so that one scoring function and one
        // description serve both methods.
        o.eulerSources.push_back({s.depth, s.depthLow, s.depthHigh, s.distance});
      }
    }
  };
  // hardware_concurrency may return 0 when the number is not known.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const auto threads =
      static_cast<std::size_t>(options.threads > 0 ? options.threads : static_cast<int>(cores));
  std::vector<std::thread> team;
  // Counts from 1 because the main thread works as well: 4 threads on 3 profiles start 2 more. An
  // empty set starts none, and the call below returns at once.
  for (std::size_t t = 1; t < std::min(threads, set.size()); ++t) team.emplace_back(worker);
  worker();
  // Must come before the folder is removed and the outcomes are read, since workers may still be
  // using both.
  for (std::thread& t : team) t.join();
  // With the error code passed in, a removal that fails does not throw, and the tables are still
  // printed.
  std::filesystem::remove_all(folder, error);

  EvaluationTallies tallies;
  // What each profile with bodies was drawn with, for the table by condition.
  const std::vector<std::pair<std::string, bool (*)(const EvaluationProfile&)>> conditions{
      {"all", [](const EvaluationProfile&) { return true; }},
      {"even stations", [](const EvaluationProfile& p) { return !p.unevenStations; }},
      {"uneven stations with gaps", [](const EvaluationProfile& p) { return p.unevenStations; }},
      {"linear regional only", [](const EvaluationProfile& p) { return !p.quadraticRegional; }},
      {"quadratic regional", [](const EvaluationProfile& p) { return p.quadraticRegional; }},
      {"deep against the length (length / depth < 6)",
       [](const EvaluationProfile& p) { return p.deepAgainstLength; }},
      {"near an end", [](const EvaluationProfile& p) { return p.nearEnd; }},
      {"density deficit", [](const EvaluationProfile& p) { return p.deficit; }},
      {"none of these: even, linear, long enough, inside, denser",
       [](const EvaluationProfile& p) {
         return !p.unevenStations && !p.quadraticRegional && !p.deepAgainstLength && !p.nearEnd &&
                !p.deficit;
       }},
  };
  ConditionTallies byCondition;
  // One entry per condition in the same order, so that index c below means the same condition in
  // both lists.
  for (const auto& condition : conditions) byCondition.push_back({condition.first, {}});
  // Tallied on one thread in the order of the set, so the tables do not depend on which worker
  // finished first.
  for (std::size_t i = 0; i < set.size(); ++i) {
    const EvaluationProfile& p = set[i];
    const Outcome& o = outcomes[i];
    const ProfileScore today = ScoreProfile(p, o.pass.sources);
    const ProfileScore euler = ScoreProfile(p, o.eulerSources);
    MethodTallies& m = tallies[{p.kind, p.noiseLevel}];
    // Only the batch pass can report that it did not run; the Euler side is entered as having run
    // each time.
    m.today.Add(p, today, o.pass.ran);
    m.euler.Add(p, euler, true);
    // Profiles without bodies are left out of this table. The conditions overlap: a profile with
    // uneven stations and a quadratic regional counts under "all" and under both of those, so the
    // rows do not add up to the first.
    for (std::size_t c = 0; c < conditions.size() && !p.bodies.empty(); ++c) {
      if (!conditions[c].second(p)) continue;
      byCondition[c].second.today.Add(p, today, o.pass.ran);
      byCondition[c].second.euler.Add(p, euler, true);
    }
    if (options.verbose) {
      // The strings behind these c_str() calls are temporaries that live until the end of the
      // whole call, so the pointers hold while it prints.
      std::fprintf(
          stderr,
          "%s #%d: %s\n  today %s%s: %s\n  Euler %s (index %.1f, continued up %.0f m): %s\n",
          KindName(p.kind), p.index, Describe(p).c_str(), today.right ? "right" : "wrong",
          o.pass.ran ? "" : (" (" + o.pass.error + ")").c_str(), Describe(o.pass.sources).c_str(),
          euler.right ? "right" : "wrong", o.euler.index, o.euler.height,
          Describe(o.eulerSources).c_str());
      for (const EulerIndexTrial& t : o.euler.trials) {
        std::fprintf(stderr,
                     "    index %.1f: %d kept, %d clusters; strongest depth %.0f, x %.0f, %d "
                     "solutions, spread %.3f\n",
                     t.index, t.kept, t.clusters, t.strongest.depth, t.strongest.distance,
                     t.strongest.solutions, t.spread);
      }
    }
  }
  std::fputs(EvaluationTablesMarkdown(tallies).c_str(), stdout);
  // The front entry is "all"; it stays at zero when no profile has a body, as with noise alone,
  // and the table is then dropped.
  if (byCondition.front().second.today.profiles > 0) {
    std::fputs(("\n" + ConditionTableMarkdown(byCondition)).c_str(), stdout);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Time and thread count go to standard error, which leaves the tables alone on standard output.
  std::fprintf(stderr, "%zu profiles in %.1f s on %zu threads (seed %u)\n", set.size(), seconds,
               std::min(threads, set.size()), options.seed);
  return 0;
}
