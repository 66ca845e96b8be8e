// The pass a sweep runs for an N* whose section nobody keeps: it must record exactly what
// the full pass records (the same bits), leave the grid rows alone, and the sweep must
// still leave a section wherever one is promised.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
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

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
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

// A sweep whose host reads no swept section records the same results, and still leaves
// the section of the N* it shows, or of the N* it stopped after.
TEST(SweptExtremes, SweepRecordsTheSameAndLeavesTheSectionItPromises) {
  constexpr int32_t kPoints = 160;
  const auto cba = [](int32_t i) { return Bodies(i, kPoints); };
  const SweepFieldTexts fields = Fields(0.0, 400.0, 1, kPoints, 3);

  struct Outcome {
    bool finished;
    std::vector<double> gnMaxByN, depthOfGnMaxByN;
    std::vector<float> section;
    Recorded recorded;
  };
  const auto sweep = [&](bool readsSections, int stopAfter) {
    TngSession session;
    LoadSyntheticProfile(session, kPoints, kSpacing, cba);
    RecordingSweepHost host;
    host.readsSweptSections = readsSections;
    int pumps = 0;
    // The first pump comes before the first N*.
    host.onPump = [&] { session.StopRequested = stopAfter > 0 && pumps++ == stopAfter; };
    Outcome o;
    o.finished = RunTngSweep(session, fields, '.', host).kind == SweepKind::Completed;
    o.gnMaxByN.assign(session.GnMaxByN.begin(), session.GnMaxByN.end());
    o.depthOfGnMaxByN.assign(session.DepthOfGnMaxByN.begin(), session.DepthOfGnMaxByN.end());
    for (int32_t j = 0; j < kPoints; ++j) {
      o.section.insert(o.section.end(), session.GridRows[j].get(),
                       session.GridRows[j].get() + session.DepthLevelCount);
    }
    o.recorded = RecordOf(session, static_cast<int32_t>(session.SweptN.back()));
    return o;
  };

  for (int stopAfter : {0, 1, 7}) {
    SCOPED_TRACE(stopAfter == 0 ? std::string("whole sweep")
                                : "stopped after N* number " + std::to_string(stopAfter));
    const Outcome reading = sweep(true, stopAfter);
    const Outcome skipping = sweep(false, stopAfter);
    EXPECT_EQ(skipping.finished, stopAfter == 0);
    EXPECT_EQ(skipping.finished, reading.finished);
    EXPECT_TRUE(SameBits(skipping.gnMaxByN, reading.gnMaxByN));
    EXPECT_TRUE(SameBits(skipping.depthOfGnMaxByN, reading.depthOfGnMaxByN));
    ASSERT_EQ(skipping.section.size(), reading.section.size());
    EXPECT_EQ(std::memcmp(skipping.section.data(), reading.section.data(),
                          reading.section.size() * sizeof(float)), 0);
    if (stopAfter > 0) ExpectSameBits(skipping.recorded, reading.recorded);
  }
}

}  // namespace
}  // namespace quilmar
