// One default sweep of the largest profile (10000 points unless told otherwise): its
// time, its peak memory against twice the section plus 100 MB, and a check that no
// value overflowed. Exit status 1 when a check fails.
//
//   quilmar_large_sweep [--real-fft] [POINTS [THREADS [LEVELS]]]
//
// THREADS 0 (default) = every core. LEVELS ends the sweep that many levels down instead
// of at the default depth: a sweep of few levels is mostly the sine sums. --real-fft
// forms every level by one real FFT, the previous form: run both, interleaved, to
// compare them.
//
// Where the wall time goes: from the start to the first N* recorded (the sine sums and
// that N*), the swept N* after it, and from the last one to the end (the shown N*'s
// section); with the CPU time of the whole process beside it, so that threads that wait
// for each other, or for a core, show as the gap between the two.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench_profile.h"
#include "engine/tng_field_internal.h"
#include "engine/process_settings.h"
#include "session/tng_session.h"

int main(int argc, char** argv) {
  using namespace quilmar;
  const ProgramEngineSettings engineSettings;
  const bool realFft = argc > 1 && std::strcmp(argv[1], "--real-fft") == 0;
  if (realFft) {
    --argc;
    ++argv;
  }
  const int32_t points = argc > 1 ? std::atoi(argv[1]) : kMaxPoints;
  const int32_t threads = argc > 2 ? std::atoi(argv[2]) : 0;
  const int32_t levels = argc > 3 ? std::atoi(argv[3]) : 0;
  if (!(points >= 3 && points <= kMaxPoints) || threads < 0 || levels < 0) {
    std::fprintf(stderr, "usage: %s [--real-fft] [POINTS (3..%d) [THREADS [LEVELS]]]\n", argv[0],
                 kMaxPoints);
    return 2;
  }

  TngSession session;
  session.ComputeThreads = threads;
  if (realFft) session.Kernel.transform = LevelTransformKind::RealFft;
  bench::LoadBenchProfile(session.Profile(), points);
  // The moments at which each N* was recorded.
  struct TimingHost : bench::SilentSweepHost {
    void AdvanceProgress() override { recorded.push_back(std::chrono::steady_clock::now()); }
    std::vector<std::chrono::steady_clock::time_point> recorded;
  } host;
  SweepFieldTexts fields = bench::DefaultSweepFields(session.Profile());
  if (levels > 0) {
    // Levels one spacing apart from the surface: the last one (LEVELS - 1) spacings down,
    // half a spacing short of it so that rounding adds no level.
    const double spacing = session.XMax / (points - 1);
    fields.endDepth = std::to_string((levels - 1.5) * spacing);
  }
  const auto start = std::chrono::steady_clock::now();
  const bool finished =
      RunTngSweep(session, fields, '.', host).kind == SweepKind::Completed;
  const auto end = std::chrono::steady_clock::now();
  const auto between = [](auto from, auto to) {
    return std::chrono::duration<double>(to - from).count();
  };
  const double seconds = between(start, end);

  bool finite = finished;
  for (std::size_t s = 1; s < session.GnMaxByN.size(); ++s) {
    finite = finite && std::isfinite(session.GnMaxByN[s]) && session.GnMaxByN[s] > 0 &&
             std::isfinite(session.DepthOfGnMaxByN[s]);
  }
  for (int32_t row = 0; finished && row < session.PointCount; ++row) {
    for (int32_t entry = 0; entry < session.DepthLevelCount; ++entry) {
      finite = finite && std::isfinite(session.GridRows[row][entry]);
    }
  }

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
  const double sectionMb = 4.0 * points * session.DepthLevelCount / (1024.0 * 1024.0);
  const double limitMb = 2.0 * sectionMb + 100.0;
  std::printf("points %d, levels %d, N* swept %zu, threads %d, %s\n", points,
              session.DepthLevelCount, session.SweptN.size() - 1, threads,
              realFft ? "one real FFT per level" : "the fastest transform per length");
  std::printf("sweep %.2f s, peak memory %.1f MiB (limit %.1f MiB = 2 x section %.1f MiB + 100)\n",
              seconds, peakMb, limitMb, sectionMb);
  // Scratch memory given back and faulted in again shows here (and as system time).
  auto secondsOf = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  std::printf("page faults %ld, system time %.2f s\n", usage.ru_minflt, secondsOf(usage.ru_stime));
  const double cpuSeconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
  std::printf("CPU time %.2f s (%.1f cores busy on average)\n", cpuSeconds,
              cpuSeconds / seconds);
  if (host.recorded.size() >= 2) {
    std::vector<double> each;
    for (std::size_t i = 1; i < host.recorded.size(); ++i) {
      each.push_back(between(host.recorded[i - 1], host.recorded[i]));
    }
    std::sort(each.begin(), each.end());
    std::printf("to the first N*: %.2f s; the %zu after it: %.2f s (median %.1f ms, slowest "
                "%.1f ms); to the end: %.2f s\n",
                between(start, host.recorded.front()), each.size(),
                between(host.recorded.front(), host.recorded.back()), 1e3 * each[each.size() / 2],
                1e3 * each.back(), between(host.recorded.back(), end));
  }
  std::printf("overflow: %s; GnMax at the shown N* %d: %.6g at %.1f m\n",
              finite ? "none" : "FOUND", session.NCurrent, session.GnMax, session.GnMaxDepth);
  return finite && peakMb < limitMb ? 0 : 1;
}
