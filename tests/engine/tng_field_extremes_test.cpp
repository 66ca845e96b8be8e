// The pass a sweep runs for an N* whose section nobody keeps: it must record exactly what
// the full pass records (the same bits), leave the grid rows alone, and the sweep must
// still leave a section wherever one is promised.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "engine/tng_field.h"
#include "engine/tng_field_internal.h"
#include "engine_test_support.h"

namespace quilmar {
namespace {

using testing_support::Fields;
using testing_support::LoadSyntheticProfile;
using testing_support::PrepareSection;
using testing_support::RecordingSweepHost;

constexpr double kSpacing = 10.0;
constexpr float kUntouched = -7.25f;

// Everything a call leaves in the session apart from the grid rows.
struct Recorded {
  double gnMax, gnMaxDepth, sectionMin, sectionMax;
  SurferGridHeader header;
  std::vector<double> gnRow, gradientRow, decayFactors;
};

Recorded RecordOf(const TngSession& s, int32_t nStar) {
  const auto m = static_cast<std::size_t>(s.PointCount);
  const auto terms = static_cast<std::size_t>(std::max(nStar, 0));
  return {s.GnMax,
          s.GnMaxDepth,
          s.SectionMin,
          s.SectionMax,
          s.GridHeader,
          {s.GnRow.begin() + 1, s.GnRow.begin() + 1 + m},
          {s.GradientRow.begin() + 1, s.GradientRow.begin() + 1 + m},
          {s.DecayFactors.begin() + 1, s.DecayFactors.begin() + 1 + terms}};
}

// On views, not copies: a copy of a part of a series is what GCC 12 under ThreadSanitizer
// mistakes for a delete of a pointer into the middle of a block.
bool SameBits(std::span<const double> a, std::span<const double> b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

void ExpectSameBits(const Recorded& fast, const Recorded& full) {
  EXPECT_EQ(std::bit_cast<uint64_t>(fast.gnMax), std::bit_cast<uint64_t>(full.gnMax));
  EXPECT_EQ(std::bit_cast<uint64_t>(fast.gnMaxDepth), std::bit_cast<uint64_t>(full.gnMaxDepth));
  EXPECT_EQ(std::bit_cast<uint64_t>(fast.sectionMin), std::bit_cast<uint64_t>(full.sectionMin));
  EXPECT_EQ(std::bit_cast<uint64_t>(fast.sectionMax), std::bit_cast<uint64_t>(full.sectionMax));
  EXPECT_EQ(std::memcmp(&fast.header, &full.header, sizeof full.header), 0);
  EXPECT_TRUE(SameBits(fast.gnRow, full.gnRow)) << "GnRow of the last level";
  EXPECT_TRUE(SameBits(fast.gradientRow, full.gradientRow)) << "GradientRow of the last level";
  EXPECT_TRUE(SameBits(fast.decayFactors, full.decayFactors)) << "DecayFactors of the last level";
}

void FillGridRows(TngSession& s, float value) {
  for (int32_t j = 0; j < s.PointCount; ++j) {
    std::fill(s.GridRows[j].get(), s.GridRows[j].get() + s.DepthLevelCount, value);
  }
}

bool GridRowsAll(const TngSession& s, float value) {
  for (int32_t j = 0; j < s.PointCount; ++j) {
    for (int32_t r = 0; r < s.DepthLevelCount; ++r) {
      if (std::bit_cast<uint32_t>(s.GridRows[j][r]) != std::bit_cast<uint32_t>(value)) return false;
    }
  }
  return true;
}

struct ExtremesCase {
  const char* name;
  int32_t points;
  double startDepth, endDepth;  // metres
  double (*cba)(int32_t i, int32_t m);
  std::vector<int32_t> nStars;
};

double Bodies(int32_t i, int32_t m) {
  const double x = (i - 1) * kSpacing, length = (m - 1) * kSpacing;
  const double d = 0.07 * length, x0 = 0.4 * length;
  return 4.0 * d * d / ((x - x0) * (x - x0) + d * d) + 0.8 * std::sin(x / (0.05 * length));
}
double Noise(int32_t i, int32_t m) {
  std::mt19937 generator(static_cast<uint32_t>(7919 * m + i));
  return static_cast<double>(generator()) / 4294967296.0;
}
double Linear(int32_t i, int32_t) { return 3.0 - 0.25 * i; }  // detrends to zero: all blank

TEST(SweptExtremes, SameBitsAsTheFullPassAndGridRowsUntouched) {
  const std::vector<ExtremesCase> cases = {
      {"Bodies", 301, 0.0, 600.0, Bodies, {0, 1, 2, 150, 299, 300, 301, 302}},
      {"NoiseDeep", 200, 0.0, 1800.0, Noise, {5, 120, 199}},  // levels with huge factors
      {"AboveSurface", 120, -60.0, 200.0, Bodies, {1, 40, 119}},
      {"AllBlank", 50, 0.0, 100.0, Linear, {1, 10, 49}},
      {"ThreePoints", 3, 0.0, 45.0, Noise, {0, 1, 2, 3, 4}},
  };
  for (const ExtremesCase& c : cases) {
    for (int32_t threads : {1, 4}) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(threads) + " threads");
      TngSession session;
      LoadSyntheticProfile(session, c.points, kSpacing, [&](int32_t i) { return c.cba(i, c.points); });
      PrepareSection(session, c.startDepth, c.endDepth);
      ASSERT_FALSE(HasFatalFailure());
      for (int32_t nStar : c.nStars) {
        SCOPED_TRACE("N* " + std::to_string(nStar));
        session.GnMaxDepth = 4321.0;  // an all-blank section keeps it
        ComputeTngFieldWith(session.Profile(), session.Section(), nStar,
                            {.threads = threads, .forceParallel = true});
        const Recorded full = RecordOf(session, nStar);

        FillGridRows(session, kUntouched);
        session.GnMaxDepth = 4321.0;
        ComputeTngFieldWith(session.Profile(), session.Section(), nStar,
                            {.threads = threads, .forceParallel = true, .keepSection = false});
        ExpectSameBits(RecordOf(session, nStar), full);
        EXPECT_TRUE(GridRowsAll(session, kUntouched));
      }
    }
  }
}

// Several N* to a call (as a sweep on several threads computes its swept N*) give, N* by
// N*, the bits of one call each, over calls of the largest batch and a short last one,
// and leave the work arrays of the last N*. An all-blank profile keeps the depth it had.
TEST(SweptExtremes, SeveralToACallGiveTheBitsOfOneByOne) {
  struct BatchCase {
    const char* name;
    int32_t points;
    double endDepth;  // metres
    double (*cba)(int32_t i, int32_t m);
    int32_t firstN, step, lastN;
  };
  const std::vector<BatchCase> cases = {
      {"ManySmall", 200, 300.0, Bodies, 1, 1, 199},  // more N* than one call takes
      {"Deep", 120, 1200.0, Noise, 3, 7, 119},
      {"AllBlank", 50, 100.0, Linear, 1, 2, 49},
      {"OneNStar", 90, 200.0, Bodies, 5, 100, 5},
  };
  for (const BatchCase& c : cases) {
    for (int32_t threads : {2, 5}) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(threads) + " threads");
      const auto prepared = [&] {
        auto session = std::make_unique<TngSession>();
        LoadSyntheticProfile(*session, c.points, kSpacing,
                             [&](int32_t i) { return c.cba(i, c.points); });
        PrepareSection(*session, 0.0, c.endDepth);
        session->ComputeThreads = threads;
        session->GnMaxDepth = 4321.0;  // an all-blank section keeps it
        return session;
      };
      const auto single = prepared();
      const auto batched = prepared();
      ASSERT_FALSE(HasFatalFailure());

      std::vector<SweptExtremes> expected;
      for (int32_t n = c.firstN; n <= c.lastN; n += c.step) {
        ComputeTngFieldExtremes(single->Profile(), single->Section(), n);
        expected.push_back({n, single->GnMax, single->GnMaxDepth, single->SectionMin,
                            single->SectionMax});
      }
      std::vector<SweptExtremes> got, call;
      int32_t calls = 0;
      for (int32_t n = c.firstN; n <= c.lastN; n += c.step * static_cast<int32_t>(call.size())) {
        const int32_t left = (c.lastN - n) / c.step + 1;
        const int32_t count =
            ComputeSweptExtremes(batched->Profile(), batched->Section(), n, c.step, left, call);
        ASSERT_EQ(count, static_cast<int32_t>(call.size()));
        ASSERT_GE(count, 1);
        ASSERT_LE(count, left);
        got.insert(got.end(), call.begin(), call.end());
        ++calls;
      }
      if (expected.size() > 1) {
        EXPECT_LT(calls, static_cast<int32_t>(expected.size()));
      }
      ASSERT_EQ(got.size(), expected.size());
      for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("N* " + std::to_string(expected[i].nStar));
        EXPECT_EQ(got[i].nStar, expected[i].nStar);
        EXPECT_EQ(std::bit_cast<uint64_t>(got[i].gnMax), std::bit_cast<uint64_t>(expected[i].gnMax));
        EXPECT_EQ(std::bit_cast<uint64_t>(got[i].gnMaxDepth),
                  std::bit_cast<uint64_t>(expected[i].gnMaxDepth));
        EXPECT_EQ(std::bit_cast<uint64_t>(got[i].sectionMin),
                  std::bit_cast<uint64_t>(expected[i].sectionMin));
        EXPECT_EQ(std::bit_cast<uint64_t>(got[i].sectionMax),
                  std::bit_cast<uint64_t>(expected[i].sectionMax));
      }
      const int32_t lastSwept = expected.back().nStar;
      ExpectSameBits(RecordOf(*batched, lastSwept), RecordOf(*single, lastSwept));
      EXPECT_TRUE(SameBits({batched->SeriesB.begin() + 1, batched->SeriesB.begin() + 1 + lastSwept},
                           {single->SeriesB.begin() + 1, single->SeriesB.begin() + 1 + lastSwept}));
    }
  }
}

// A sweep whose host reads no swept section records the same results and tells the
// window the same things in the same order (each N* reported on its own, a stop obeyed
// after the N* it came after), and still leaves the section of the N* it shows, or of
// the N* it stopped after. On several threads such a sweep computes its N* several to a
// call; this one has more N* than one call takes.
TEST(SweptExtremes, SweepRecordsTheSameAndLeavesTheSectionItPromises) {
  constexpr int32_t kPoints = 160;
  const auto cba = [](int32_t i) { return Bodies(i, kPoints); };
  const SweepFieldTexts fields = Fields(0.0, 400.0, 1, kPoints, 2);

  struct Outcome {
    bool finished;
    std::vector<double> gnMaxByN, depthOfGnMaxByN;
    std::vector<float> section;
    Recorded recorded;
    std::vector<std::string> calls;
    bool figuresOfTheReportedN = true;
  };
  const auto sweep = [&](bool readsSections, int stopAfter, int32_t threads) {
    TngSession session;
    LoadSyntheticProfile(session, kPoints, kSpacing, cba);
    session.ComputeThreads = threads;
    RecordingSweepHost host;
    host.readsSweptSections = readsSections;
    Outcome o;
    int pumps = 0;
    // The first pump comes before the first N*.
    host.onPump = [&] {
      session.StopRequested = stopAfter > 0 && pumps++ == stopAfter;
      if (session.GnMaxByN.size() > 1 && !session.ResultsReady) {
        o.figuresOfTheReportedN =
            o.figuresOfTheReportedN &&
            std::bit_cast<uint64_t>(session.GnMax) == std::bit_cast<uint64_t>(session.GnMaxByN.back()) &&
            std::bit_cast<uint64_t>(-session.GnMaxDepth) ==
                std::bit_cast<uint64_t>(session.DepthOfGnMaxByN.back()) &&
            std::bit_cast<uint64_t>(session.GridHeader.zhi) ==
                std::bit_cast<uint64_t>(session.SectionMax);
      }
    };
    o.finished = RunTngSweep(session, fields, '.', host).kind == SweepKind::Completed;
    o.gnMaxByN.assign(session.GnMaxByN.begin(), session.GnMaxByN.end());
    o.depthOfGnMaxByN.assign(session.DepthOfGnMaxByN.begin(), session.DepthOfGnMaxByN.end());
    for (int32_t j = 0; j < kPoints; ++j) {
      o.section.insert(o.section.end(), session.GridRows[j].get(),
                       session.GridRows[j].get() + session.DepthLevelCount);
    }
    o.recorded = RecordOf(session, static_cast<int32_t>(session.SweptN.back()));
    o.calls = host.calls;
    return o;
  };

  for (int32_t threads : {1, 4}) {
    for (int stopAfter : {0, 1, 7, 70}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, " +
                   (stopAfter == 0 ? std::string("whole sweep")
                                   : "stopped after N* number " + std::to_string(stopAfter)));
      const Outcome reading = sweep(true, stopAfter, threads);
      const Outcome skipping = sweep(false, stopAfter, threads);
      EXPECT_EQ(skipping.finished, stopAfter == 0);
      EXPECT_EQ(skipping.finished, reading.finished);
      EXPECT_EQ(skipping.calls, reading.calls);
      EXPECT_TRUE(skipping.figuresOfTheReportedN);
      EXPECT_TRUE(SameBits(skipping.gnMaxByN, reading.gnMaxByN));
      EXPECT_TRUE(SameBits(skipping.depthOfGnMaxByN, reading.depthOfGnMaxByN));
      ASSERT_EQ(skipping.section.size(), reading.section.size());
      EXPECT_EQ(std::memcmp(skipping.section.data(), reading.section.data(),
                            reading.section.size() * sizeof(float)), 0);
      if (stopAfter > 0) {
        EXPECT_EQ(skipping.gnMaxByN.size(), static_cast<std::size_t>(stopAfter) + 1);
        ExpectSameBits(skipping.recorded, reading.recorded);
      }
    }
  }
}

}  // namespace
}  // namespace quilmar
