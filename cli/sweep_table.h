// The sweep's results as a CSV table, one row per swept N*.
#pragma once

#include <string>

#include "core/tng_session.h"

namespace quilmar {

// False for the Gn max of a section that holds no value at all (-1e38), and for NaN.
inline bool GnMaxHasValue(double gnMax) { return gnMax > -1e37; }

// A number as printf's "%.17g" writes it (enough to read the double back exactly), with
// a point as decimal mark whatever the locale.
std::string CsvNumber(double value);

// "n_star,gn_max,gn_max_depth_m" and one row per entry of SweptN: N*, its Gn max and
// the depth of that maximum in metres, positive down. A section without any value (Gn
// max -1e38) has both fields empty: its depth would be a leftover of an earlier N*.
std::string SweepTableCsv(const TngSession& session);

}  // namespace quilmar
