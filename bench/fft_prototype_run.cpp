// The prototype as a whole program, the baseline of the batch tool's start-to-end time:
// reads a profile (x and CBA in the first two columns, other lines skipped), runs the
// default sweep on one thread, writes the table to standard output and the shown N*'s
// section as a Surfer 6 grid.
//
//   quilmar_prototype_run PROFILE GRID
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fft_prototype.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PROFILE GRID\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1]);
  std::vector<double> x{0.0}, cba{0.0};
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    double a = 0, b = 0;
    if (fields >> a >> b) {
      x.push_back(a);
      cba.push_back(b);
    }
  }
  const auto m = static_cast<int32_t>(x.size()) - 1;
  if (m < 3) {
    std::fprintf(stderr, "%s: fewer than 3 points\n", argv[1]);
    return 1;
  }
  const int32_t step = std::max(1, (m + 49) / 100);
  const quilmar::bench::PrototypeSweep sweep = quilmar::bench::RunPrototypeSweep(
      x, cba, 0.0, 0.2 * (x[m] - x[1]), 1, m - 1, step, 1);

  std::printf("n_star,gn_max,gn_max_depth_m\n");
  for (std::size_t s = 0; s < sweep.gnMax.size(); ++s) {
    std::printf("%d,%.17g,%.17g\n", 1 + static_cast<int>(s) * step, sweep.gnMax[s],
                sweep.gnMaxDepth[s]);
  }

  std::FILE* grid = std::fopen(argv[2], "wb");
  if (!grid) return 1;
  float lo = 1e38f, hi = -1e38f;
  for (const auto& row : sweep.section) {
    for (float v : row) {
      if (v < 1e38f) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    }
  }
  const int16_t nx = static_cast<int16_t>(m), ny = static_cast<int16_t>(sweep.levelCount);
  const double limits[6] = {x[1], x[m], -0.2 * (x[m] - x[1]), 0.0, lo, hi};
  std::fwrite("DSBB", 1, 4, grid);
  std::fwrite(&nx, 2, 1, grid);
  std::fwrite(&ny, 2, 1, grid);
  std::fwrite(limits, 8, 6, grid);
  // Surfer rows run along x: one per level, deepest first.
  std::vector<float> row(static_cast<std::size_t>(m));
  for (int32_t r = 0; r < sweep.levelCount; ++r) {
    for (int32_t j = 0; j < m; ++j) row[static_cast<std::size_t>(j)] = sweep.section[j][r];
    std::fwrite(row.data(), 4, row.size(), grid);
  }
  return std::fclose(grid) == 0 ? 0 : 1;
}
