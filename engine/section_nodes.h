// What a section's nodes hold: the one rule for a node without a value, the one for a
// section without any, and the largest node of a level, for every reader of the rows.
//
// The kernels write kBlankValue (1.70141e38) into each node of a level without a value,
// and never NaN; a reader takes a node as blank unless it lies below 1e38, so that
// infinities and NaN, should a section ever hold them, count as blank too.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/section_data.h"

namespace quilmar {

inline constexpr float kBlankNodeFrom = 1e38f;

constexpr bool IsBlankNode(float value) { return !(value < kBlankNodeFrom); }

static_assert(IsBlankNode(static_cast<float>(kBlankValue)));

// False for the Gn max of a section that holds no value at all (the kernels leave the
// -1e38 they start from), and for NaN.
constexpr bool GnMaxHasValue(double gnMax) { return gnMax > -1e37; }

// The largest node of one level and the first point holding it.
struct LevelMaximum {
  int32_t point = -1;  // 0-based; -1 when the level has no value
  float value = 0;
};

// Over `points` rows (a null row is left out), the largest non-blank value at `entry` of
// each row (entry K - k for level k, as SectionData keeps them); among equal values the
// first point.
LevelMaximum LargestOfLevel(const std::unique_ptr<float[]>* rows, int32_t points, int32_t entry);

}  // namespace quilmar
