// Derivatives by FFT, least-squares window solutions, clustering and the choice of index.
#include "euler_deconvolution.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <numeric>

#include "radix2_fft.h"

namespace quilmar::validation {

namespace {

using Matrix3 = std::array<std::array<double, 3>, 3>;

// The point of the profile's even mirror extension k points from its first (any k).
std::size_t Mirrored(std::ptrdiff_t k, std::size_t n) {
  if (n == 1) return 0;
  const auto period = static_cast<std::ptrdiff_t>(2 * n - 2);
  std::ptrdiff_t m = k % period;
  if (m < 0) m += period;
  if (m >= static_cast<std::ptrdiff_t>(n)) m = period - m;
  return static_cast<std::size_t>(m);
}

// The inverse of a symmetric 3 x 3 matrix by cofactors; false when it is singular.
bool Invert(const Matrix3& m, Matrix3& inverse) {
  const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
  const double c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
  const double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
  const double det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
  if (!(std::fabs(det) > 1e-12)) return false;  // columns scaled to unit size
  inverse[0][0] = c00 / det;
  inverse[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
  inverse[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
  inverse[1][0] = c01 / det;
  inverse[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
  inverse[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
  inverse[2][0] = c02 / det;
  inverse[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
  inverse[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
  return true;
}

// The least-squares solution of one window, points [first, end); false when the window
// leaves it undetermined.
bool SolveWindow(const std::vector<double>& x, const FieldGradients& f, double index,
                 std::size_t first, std::size_t end, EulerSolution& solution) {
  const double centre = 0.5 * (x[first] + x[end - 1]);
  // Columns gx, gz, 1, each scaled to unit root mean square, so that their sizes (mGal/m
  // against 1) do not make the normal matrix ill-conditioned.
  std::array<double, 3> scale{0, 0, 1};
  for (std::size_t i = first; i < end; ++i) {
    scale[0] += f.alongX[i] * f.alongX[i];
    scale[1] += f.down[i] * f.down[i];
  }
  const auto count = static_cast<double>(end - first);
  scale[0] = std::sqrt(scale[0] / count);
  scale[1] = std::sqrt(scale[1] / count);
  if (!(scale[0] > 0) || !(scale[1] > 0)) return false;
  Matrix3 normal{};
  std::array<double, 3> right{};
  for (std::size_t i = first; i < end; ++i) {
    const std::array<double, 3> row{f.alongX[i] / scale[0], f.down[i] / scale[1], 1.0};
    const double b = (x[i] - centre) * f.alongX[i] + index * f.field[i] - f.height * f.down[i];
    for (int r = 0; r < 3; ++r) {
      right[r] += row[r] * b;
      for (int c = 0; c < 3; ++c) normal[r][c] += row[r] * row[c];
    }
  }
  Matrix3 inverse;
  if (!Invert(normal, inverse)) return false;
  std::array<double, 3> scaled{};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) scaled[r] += inverse[r][c] * right[c];
  }
  double residual = 0;
  for (std::size_t i = first; i < end; ++i) {
    const double b = (x[i] - centre) * f.alongX[i] + index * f.field[i] - f.height * f.down[i];
    const double fit =
        scaled[0] * f.alongX[i] / scale[0] + scaled[1] * f.down[i] / scale[1] + scaled[2];
    residual += (b - fit) * (b - fit);
  }
  const double variance = residual / (count - 3);
  solution.x0 = centre + scaled[0] / scale[0];
  solution.depth = scaled[1] / scale[1];
  solution.depthError = std::sqrt(std::max(0.0, variance * inverse[1][1])) / scale[1];
  solution.strength = 0;
  for (std::size_t i = first; i < end; ++i) {
    solution.strength = std::max(solution.strength, std::hypot(f.alongX[i], f.down[i]));
  }
  return true;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

struct Cluster {
  EulerSource source;
  double spread = 0;  // of the members about the centre, over its depth
};

bool Near(const EulerSolution& s, double x, double depth, double reach) {
  return std::fabs(s.x0 - x) <= reach * depth && std::fabs(s.depth - depth) <= reach * depth;
}

// Clusters of the solutions, strongest first.
std::vector<Cluster> ClusterSolutions(const std::vector<EulerSolution>& solutions,
                                      const EulerSettings& settings) {
  std::vector<bool> taken(solutions.size(), false);
  std::vector<Cluster> clusters;
  const double reach = settings.clusterReach;
  for (;;) {
    // The seed: the free solution with the most free neighbours (the first such).
    std::size_t seed = solutions.size();
    int most = 0;
    for (std::size_t i = 0; i < solutions.size(); ++i) {
      if (taken[i]) continue;
      int neighbours = 0;
      for (std::size_t j = 0; j < solutions.size(); ++j) {
        neighbours += !taken[j] && Near(solutions[j], solutions[i].x0, solutions[i].depth, reach);
      }
      if (neighbours > most) {
        most = neighbours;
        seed = i;
      }
    }
    if (most < settings.fewestInCluster) break;
    // Its centre from the seed's neighbours; then the members about that centre.
    std::vector<double> xs, zs;
    for (std::size_t j = 0; j < solutions.size(); ++j) {
      if (!taken[j] && Near(solutions[j], solutions[seed].x0, solutions[seed].depth, reach)) {
        xs.push_back(solutions[j].x0);
        zs.push_back(solutions[j].depth);
      }
    }
    const double cx = Median(xs), cz = Median(zs);
    std::vector<std::size_t> members;
    for (std::size_t j = 0; j < solutions.size(); ++j) {
      if (!taken[j] && Near(solutions[j], cx, cz, reach)) members.push_back(j);
    }
    if (static_cast<int>(members.size()) < settings.fewestInCluster) {
      // The centre moved off its seed's neighbours: the seed alone stands for nothing.
      taken[seed] = true;
      continue;
    }
    Cluster c;
    xs.clear();
    zs.clear();
    for (const std::size_t j : members) {
      taken[j] = true;
      xs.push_back(solutions[j].x0);
      zs.push_back(solutions[j].depth);
      c.source.strength += solutions[j].strength;
    }
    c.source.distance = Median(xs);
    c.source.depth = Median(zs);
    double depthSpread = 0, xSpread = 0;
    for (std::size_t k = 0; k < zs.size(); ++k) {
      depthSpread += (zs[k] - c.source.depth) * (zs[k] - c.source.depth);
      xSpread += (xs[k] - c.source.distance) * (xs[k] - c.source.distance);
    }
    const auto n = static_cast<double>(zs.size());
    const double depthDeviation = std::sqrt(depthSpread / n);
    c.source.depthLow = std::max(0.0, c.source.depth - 2 * depthDeviation);
    c.source.depthHigh = c.source.depth + 2 * depthDeviation;
    c.source.solutions = static_cast<int>(members.size());
    c.spread = std::sqrt((depthSpread + xSpread) / n) / c.source.depth;
    clusters.push_back(c);
  }
  std::stable_sort(clusters.begin(), clusters.end(), [](const Cluster& a, const Cluster& b) {
    return a.source.strength > b.source.strength;
  });
  return clusters;
}

// How high the field is continued upward so that its derivatives are not the noise's:
// 2 / k_c, with k_c the first wavenumber at which the power, averaged over it and the 15
// above, falls to four times the noise floor (the median power of the upper half of the
// spectrum): a body's spectrum falls steadily, the noise's stays level. On a clean
// profile k_c is where the body's spectrum meets the rounding.
double ContinuationHeight(const std::vector<std::complex<double>>& spectrum, double unit) {
  const std::size_t half = spectrum.size() / 2;
  std::vector<double> power(half + 1);
  for (std::size_t j = 0; j <= half; ++j) power[j] = std::norm(spectrum[j]);
  std::vector<double> upper(power.begin() + static_cast<std::ptrdiff_t>(half / 2), power.end());
  const double floor = Median(upper);
  std::size_t cut = half;
  for (std::size_t j = 1; j <= half; ++j) {
    const std::size_t last = std::min(half, j + 15);
    double sum = 0;
    for (std::size_t m = j; m <= last; ++m) sum += power[m];
    if (sum / static_cast<double>(last - j + 1) <= 4 * floor) {
      cut = j;
      break;
    }
  }
  return 2 / (unit * static_cast<double>(cut));
}

}  // namespace

FieldGradients GradientsOf(const std::vector<double>& g, double spacing) {
  const std::size_t n = g.size();
  FieldGradients f;
  // The least-squares line taken away.
  const double meanIndex = 0.5 * static_cast<double>(n - 1);
  const double mean = std::accumulate(g.begin(), g.end(), 0.0) / static_cast<double>(n);
  double sxy = 0, sxx = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double d = static_cast<double>(i) - meanIndex;
    sxy += d * (g[i] - mean);
    sxx += d * d;
  }
  const double slope = sxx > 0 ? sxy / sxx : 0.0;
  f.field.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    f.field[i] = g[i] - mean - slope * (static_cast<double>(i) - meanIndex);
  }
  // Mirrored and tapered at both ends into a power of two at least twice as long.
  const std::size_t size = PowerOfTwoAtLeast(2 * n);
  const std::size_t before = (size - n) / 2;
  const std::size_t after = size - n - before;
  std::vector<std::complex<double>> spectrum(size);
  for (std::size_t j = 0; j < size; ++j) {
    const std::ptrdiff_t k = static_cast<std::ptrdiff_t>(j) - static_cast<std::ptrdiff_t>(before);
    double taper = 1;
    if (k < 0) {
      taper = 0.5 * (1 + std::cos(std::numbers::pi * static_cast<double>(-k) /
                                  static_cast<double>(before + 1)));
    } else if (k >= static_cast<std::ptrdiff_t>(n)) {
      const auto beyond = static_cast<double>(k - static_cast<std::ptrdiff_t>(n) + 1);
      taper = 0.5 * (1 + std::cos(std::numbers::pi * beyond / static_cast<double>(after + 1)));
    }
    spectrum[j] = taper * f.field[Mirrored(k, n)];
  }
  Fft(spectrum, false);
  const double unit = 2 * std::numbers::pi / (static_cast<double>(size) * spacing);
  f.height = ContinuationHeight(spectrum, unit);
  std::vector<std::complex<double>> alongX(size), down(size);
  for (std::size_t j = 0; j < size; ++j) {
    const bool negative = j > size / 2;
    const double k = unit * (negative ? static_cast<double>(j) - static_cast<double>(size)
                                      : static_cast<double>(j));
    const std::complex<double> continued = std::exp(-std::fabs(k) * f.height) * spectrum[j];
    spectrum[j] = continued;
    // The Nyquist term has no sign to give its x derivative: left out.
    alongX[j] = j == size / 2 ? 0.0 : std::complex<double>(0, k) * continued;
    down[j] = std::fabs(k) * continued;
  }
  Fft(spectrum, true);
  Fft(alongX, true);
  Fft(down, true);
  f.alongX.resize(n);
  f.down.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    f.field[i] = spectrum[before + i].real();
    f.alongX[i] = alongX[before + i].real();
    f.down[i] = down[before + i].real();
  }
  return f;
}

std::vector<EulerSolution> WindowSolutions(const std::vector<double>& x,
                                           const FieldGradients& gradients, double index,
                                           const EulerSettings& settings) {
  const std::size_t n = x.size();
  const double length = x.back() - x.front();
  std::vector<EulerSolution> kept;
  for (const double share : settings.windowShares) {
    const auto width = std::max<std::size_t>(
        7, static_cast<std::size_t>(std::lround(share * static_cast<double>(n))));
    if (width > n) continue;
    const std::size_t step = std::max<std::size_t>(1, width / 2);
    for (std::size_t first = 0; first + width <= n; first += step) {
      EulerSolution s;
      if (!SolveWindow(x, gradients, index, first, first + width, s)) continue;
      // A window tells little of a source far deeper than it is wide.
      const double reach =
          std::min(length, settings.deepestPerWidth * (x[first + width - 1] - x[first]));
      const bool below = s.depth > 0 && s.depth <= reach;
      const bool inside = s.x0 >= x[first] && s.x0 <= x[first + width - 1];
      const bool sure = s.depthError <= settings.largestDepthError * s.depth;
      if (below && inside && sure) kept.push_back(s);
    }
  }
  return kept;
}

EulerResult EulerDeconvolution(const std::vector<double>& x, const std::vector<double>& g,
                               const EulerSettings& settings) {
  if (x.size() < 8 || x.size() != g.size()) return {};
  const double spacing = (x.back() - x.front()) / static_cast<double>(x.size() - 1);
  return EulerDeconvolution(x, GradientsOf(g, spacing), settings);
}

EulerResult EulerDeconvolution(const std::vector<double>& x, const FieldGradients& gradients,
                               const EulerSettings& settings) {
  EulerResult result;
  result.height = gradients.height;
  const std::size_t n = x.size();
  if (n < 8 || gradients.field.size() != n || gradients.alongX.size() != n ||
      gradients.down.size() != n) {
    return result;
  }
  std::vector<std::vector<Cluster>> byIndex;
  std::size_t largest = 0;
  for (const double index : settings.indices) {
    const std::vector<EulerSolution> kept = WindowSolutions(x, gradients, index, settings);
    byIndex.push_back(ClusterSolutions(kept, settings));
    EulerIndexTrial trial;
    trial.index = index;
    trial.kept = static_cast<int>(kept.size());
    trial.clusters = static_cast<int>(byIndex.back().size());
    if (!byIndex.back().empty()) {
      const Cluster& strongest = byIndex.back().front();
      largest = std::max(largest, static_cast<std::size_t>(strongest.source.solutions));
      trial.strongest = strongest.source;
      trial.spread = strongest.spread;
    }
    result.trials.push_back(trial);
  }
  std::size_t chosen = byIndex.size();
  for (std::size_t i = 0; i < byIndex.size(); ++i) {
    if (byIndex[i].empty() ||
        2 * static_cast<std::size_t>(byIndex[i].front().source.solutions) < largest) {
      continue;
    }
    if (chosen == byIndex.size() || byIndex[i].front().spread < byIndex[chosen].front().spread) {
      chosen = i;
    }
  }
  if (chosen == byIndex.size()) return result;
  result.index = settings.indices[chosen];
  const double strongest = byIndex[chosen].front().source.strength;
  for (const Cluster& c : byIndex[chosen]) {
    if (c.source.strength >= settings.weakestListed * strongest) result.sources.push_back(c.source);
  }
  return result;
}

}  // namespace quilmar::validation
