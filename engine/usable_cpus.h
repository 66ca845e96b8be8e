// How many CPUs this process may keep busy: the CPUs of its affinity mask (taskset, a
// batch system's allocation), lowered to the CPU quota of its cgroup (a container's
// limit). The programs' helper threads are sized by it, not by the machine's cores.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quilmar {

struct CpuLimits {
  int32_t affinityCpus = 0;           // CPUs in the affinity mask; 0 when not known
  std::optional<double> quotaCpus;    // the tightest cgroup quota, in CPUs; none: no limit
  int32_t machineCpus = 1;            // the cores the system reports, when nothing else is known
};

// The threads that keep those CPUs busy without oversubscribing them: the affinity mask's
// CPUs (else the machine's), at most the quota rounded down, and at least one.
int32_t UsableCpus(const CpuLimits& limits);

// A cgroup v2 cpu.max ("200000 100000": quota and period in microseconds) as CPUs; none
// for "max" (no quota) or a text that is not such a line.
std::optional<double> ParseCpuMax(std::string_view text);

// The limits of this process as the system states them now.
CpuLimits ReadCpuLimits();

// UsableCpus(ReadCpuLimits()): the affinity mask as it is now, the quota as it was first
// read.
int32_t ProcessCpus();

}  // namespace quilmar
