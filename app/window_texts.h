// Texts the window builds from values, apart from the widgets that show them.
#pragma once

#include <cstdint>
#include <string>

namespace quilmar {

struct ProfileSpacing;

// The caption beside the last-N* field: the largest useful last N* for a profile of
// `pointCount` points, "End number of Fourier coeff. N*(max " M - 1 ")".
std::string LastNCaption(int32_t pointCount);

// The question put on loading an unevenly spaced profile: its figures, and whether to
// resample it to its median spacing (Yes) or keep the points as they are (No).
std::string UnevenSpacingQuestion(const ProfileSpacing& spacing, char decimalSeparator);

}  // namespace quilmar
