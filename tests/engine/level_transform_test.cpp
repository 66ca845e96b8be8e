// A level's sums against a direct DFT in extended precision: both ways of forming them,
// at lengths with large prime factors and with small ones, two levels at once whose sizes
// are far apart, and a level with no finite weights beside a finite one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "engine/level_transform.h"

namespace quilmar {
namespace {

struct Sums {
  std::vector<long double> re, im;
  long double scale = 0;  // the sum of |x|, the natural size of a sum's error
};

// sum_n x_n exp(-2 pi i n j / P), j < M, with n j reduced exactly modulo P.
Sums DirectSums(const std::vector<double>& x, int32_t m) {
  const int32_t length = 2 * (m - 1);
  Sums sums{std::vector<long double>(m), std::vector<long double>(m)};
  for (const double v : x) sums.scale += std::fabs(v);
  for (int32_t j = 0; j < m; ++j) {
    for (int32_t n = 0; n < length; ++n) {
      const int64_t turn = static_cast<int64_t>(n) * j % length;
      const long double angle = 2.0L * std::numbers::pi_v<long double> * turn / length;
      sums.re[j] += x[n] * std::cos(angle);
      sums.im[j] -= x[n] * std::sin(angle);
    }
  }
  return sums;
}

// Every output within 1e-13 of the sum of |x| of the direct sum.
void ExpectSums(const fftw_complex* out, const Sums& direct, const std::string& what) {
  constexpr long double kTolerance = 1e-13L;
  for (std::size_t j = 0; j < direct.re.size(); ++j) {
    ASSERT_LE(std::fabs(out[j][0] - direct.re[j]), kTolerance * direct.scale) << what << " re " << j;
    ASSERT_LE(std::fabs(out[j][1] - direct.im[j]), kTolerance * direct.scale) << what << " im " << j;
  }
}

// Weights of a level: random below `top`, zero above, every one multiplied by `size`
// and by exp(-decay n) as a deep level's are.
std::vector<double> Weights(int32_t m, int32_t top, double size, double decay, uint32_t seed) {
  std::vector<double> x(static_cast<std::size_t>(2 * (m - 1)), 0.0);
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (int32_t n = 1; n <= top; ++n) x[n] = size * std::exp(-decay * (top - n)) * uniform(generator);
  return x;
}

struct Inputs {
  FftwRealBuffer first, second;
};

Inputs Copied(const std::vector<double>& a, const std::vector<double>& b) {
  const auto length = static_cast<int32_t>(a.size());
  Inputs in{AllocateReal(length), AllocateReal(length)};
  std::copy(a.begin(), a.end(), in.first.get());
  std::copy(b.begin(), b.end(), in.second.get());
  return in;
}

struct TransformCase {
  const char* name;
  int32_t points;
};

// P = 2 x 499 and 2 x 59 take the chirp by the rule, 2^3 x 3 x 5 and 2^3 x 5^2 do not
// (every length is run both ways all the same); P = 6 is the shortest the chirp takes.
const TransformCase kCases[] = {{"P998", 500}, {"P118", 60}, {"P120", 61}, {"P200", 101},
                                {"P6", 4}};

TEST(LevelTransform, BothWaysGiveTheDftOfEachOfTwoLevelsWhateverTheirSizes) {
  for (const TransformCase& c : kCases) {
    const int32_t m = c.points;
    LevelTransform::Scratch scratch(m);
    // Up to the last terms (M and M + 1), half of them, either side of the end of the
    // shortest convolution's range (the first quarter), none.
    for (const int32_t top : {m + 1, m / 2, (m + 4) / 4, (m + 4) / 4 + 1, 0}) {
      // A shallow level beside a deep one 1e-200 times smaller: neither may drown the other.
      const std::vector<double> shallow = Weights(m, top, 1.0, 0.0, 11u * m + top);
      const std::vector<double> deep = Weights(m, top, 1e-200, 0.3, 13u * m + top);
      const Sums shallowSums = DirectSums(shallow, m), deepSums = DirectSums(deep, m);
      for (const LevelTransformKind kind :
           {LevelTransformKind::Fastest, LevelTransformKind::RealFft, LevelTransformKind::Chirp}) {
        LevelTransform transform(m, FftPlanKind::Estimated, kind);
        transform.Prepare(top);
        SCOPED_TRACE(std::string(c.name) + (transform.usesChirp() ? " chirp" : " real") +
                     " top " + std::to_string(top));
        const Inputs in = Copied(shallow, deep);
        const FftwComplexBuffer firstOut = AllocateComplex(m), secondOut = AllocateComplex(m);
        transform.Execute(in.first.get(), in.second.get(), top, firstOut.get(), secondOut.get(),
                          scratch);
        ExpectSums(firstOut.get(), shallowSums, "shallow");
        ExpectSums(secondOut.get(), deepSums, "deep");
        for (std::size_t n = 0; n < shallow.size(); ++n) {
          ASSERT_EQ(in.first[n], shallow[n]) << "input changed at " << n;
        }
        // One level alone.
        transform.Execute(in.second.get(), nullptr, top, firstOut.get(), nullptr, scratch);
        ExpectSums(firstOut.get(), deepSums, "alone");
      }
    }
  }
  // The rule: the chirp where P has a prime factor above 13, one real FFT elsewhere.
  EXPECT_TRUE(LevelTransform(500, FftPlanKind::Estimated, LevelTransformKind::Fastest).usesChirp());
  EXPECT_FALSE(LevelTransform(61, FftPlanKind::Estimated, LevelTransformKind::Fastest).usesChirp());
  EXPECT_FALSE(LevelTransform(3, FftPlanKind::Estimated, LevelTransformKind::Chirp).usesChirp());
}

TEST(LevelTransform, ALevelWithoutFiniteWeightsLeavesItsPartnerAlone) {
  constexpr int32_t kPoints = 60;
  LevelTransform transform(kPoints, FftPlanKind::Estimated, LevelTransformKind::Chirp);
  transform.Prepare(kPoints - 1);
  LevelTransform::Scratch scratch(kPoints);
  const std::vector<double> finite = Weights(kPoints, kPoints - 1, 1.0, 0.1, 5);
  const Sums finiteSums = DirectSums(finite, kPoints);
  for (const double bad : {std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()}) {
    std::vector<double> broken = finite;
    broken[7] = bad;
    for (const bool brokenFirst : {true, false}) {
      SCOPED_TRACE(std::to_string(bad) + (brokenFirst ? " first" : " second"));
      const Inputs in = brokenFirst ? Copied(broken, finite) : Copied(finite, broken);
      const FftwComplexBuffer firstOut = AllocateComplex(kPoints), secondOut = AllocateComplex(kPoints);
      transform.Execute(in.first.get(), in.second.get(), kPoints - 1, firstOut.get(),
                        secondOut.get(), scratch);
      ExpectSums(brokenFirst ? secondOut.get() : firstOut.get(), finiteSums, "finite");
      const fftw_complex* brokenOut = brokenFirst ? firstOut.get() : secondOut.get();
      EXPECT_FALSE(std::isfinite(brokenOut[0][0]) && std::isfinite(brokenOut[0][1]));
    }
  }
}

}  // namespace
}  // namespace quilmar
