// The rule that picks a maximum out of a series of values against N*: the summary's
// choice of N* from Gn max, and the peak of a source's track across the sweep.
//
// Entry s (0 < s < S - 1) is the first interior maximum when the series rises into it
// (entry s - 1 is lower) and, on both sides, falls by at least 1% of its value before it
// rises above it again or the series ends. So a run of equal values counts once, at its
// first entry, when the series falls after it; a run that rises again or lasts to the end
// is no maximum; and the ripple of about 1e-4 that Gn max shows at the smallest N*, where
// the series has only a few terms whatever the source, is passed over. Values closer than
// a caller's relative tolerance count as equal: Gn max of the first sections, which are
// flat, differs by rounding alone.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace quilmar {

// Index of the first interior maximum of `values` at or after index `from`, or nothing;
// values within `equalWithin` of each other, relative, are equal (0: only equal ones).
std::optional<std::size_t> FirstInteriorMaximumOf(std::span<const double> values,
                                                  std::size_t from, double equalWithin);

}  // namespace quilmar
