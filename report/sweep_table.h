// The sweep's results as a CSV table, one row per swept N*.
#pragma once

#include <string>

#include "engine/section_nodes.h"
#include "report/sweep_summary.h"

namespace quilmar {

// A number as printf's "%.17g" writes it (enough to read the double back exactly), with
// a point as decimal mark whatever the locale.
std::string CsvNumber(double value);

// "n_star,gn_max,gn_max_depth_m,gn_max_x_m" and one row per entry of SweptN: N*, its Gn
// max, the depth of that maximum in metres, positive down, and its distance along the
// profile (the x of the point that `gnMaxNodes` gives for that N*; empty when it gives
// none). A section without any value (Gn max -1e38) has all three fields empty: its
// depth would be a leftover of an earlier N*.
std::string SweepTableCsv(const ProfileData& profile, const SweepResults& results,
                          const SectionPeaks& gnMaxNodes);

}  // namespace quilmar
