// The process's CPUs, from sched_getaffinity and the cgroup's cpu.max.
#include "engine/usable_cpus.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace quilmar {

namespace {

std::optional<std::string> ReadSmallFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int32_t AffinityCpus() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (sched_getaffinity(0, sizeof mask, &mask) != 0) return 0;
  return CPU_COUNT(&mask);
}

// The process's cgroup v2 path ("0::/a/b" in /proc/self/cgroup); "/" when not found.
std::string OwnCgroup() {
  const std::optional<std::string> text = ReadSmallFile("/proc/self/cgroup");
  if (!text) return "/";
  std::istringstream lines(*text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("0::", 0) == 0) return line.substr(3);
  }
  return "/";
}

// The tightest quota of the cgroup and its ancestors: each one's limit holds for all
// below it.
std::optional<double> CgroupQuota() {
  std::optional<double> tightest;
  std::string dir = OwnCgroup();  // "/a/b", then "/a", then "" (the root)
  if (dir == "/") dir.clear();
  while (true) {
    if (const std::optional<std::string> text = ReadSmallFile("/sys/fs/cgroup" + dir + "/cpu.max")) {
      if (const std::optional<double> quota = ParseCpuMax(*text)) {
        tightest = tightest ? std::min(*tightest, *quota) : *quota;
      }
    }
    if (dir.empty()) break;
    const std::size_t parent = dir.find_last_of('/');
    dir.resize(parent == std::string::npos ? 0 : parent);
  }
  return tightest;
}

std::optional<double> ParseNumber(std::string_view word) {
  double value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

}  // namespace

int32_t UsableCpus(const CpuLimits& limits) {
  int32_t cpus = limits.affinityCpus > 0 ? limits.affinityCpus : limits.machineCpus;
  if (limits.quotaCpus) {
    // A quota of 1.5 CPUs runs one thread at full speed; a second would be throttled.
    const double whole = std::floor(*limits.quotaCpus);
    if (whole < cpus) cpus = static_cast<int32_t>(whole);
  }
  return std::max(cpus, 1);
}

std::optional<double> ParseCpuMax(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  const std::size_t space = text.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const std::string_view quotaWord = text.substr(0, space);
  if (quotaWord == "max") return std::nullopt;
  const std::optional<double> quota = ParseNumber(quotaWord);
  const std::optional<double> period = ParseNumber(text.substr(space + 1));
  if (!quota || !period || !(*quota > 0) || !(*period > 0)) return std::nullopt;
  return *quota / *period;
}

CpuLimits ReadCpuLimits() {
  CpuLimits limits;
  limits.affinityCpus = AffinityCpus();
  limits.quotaCpus = CgroupQuota();
  limits.machineCpus = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
  return limits;
}

int32_t ProcessCpus() {
  // The mask is one system call and may change (taskset -p); the cgroup's files are
  // read once.
  static const CpuLimits fixed = ReadCpuLimits();
  CpuLimits now = fixed;
  now.affinityCpus = AffinityCpus();
  return UsableCpus(now);
}

}  // namespace quilmar
