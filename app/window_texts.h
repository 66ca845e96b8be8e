// Texts the window builds from values, apart from the widgets that show them.
#pragma once

#include <cstdint>
#include <string>

namespace quilmar {

// The caption beside the last-N* field: the largest useful last N* for a profile of
// `pointCount` points, "End number of Fourier coeff. N*(max " M - 1 ")".
std::string LastNCaption(int32_t pointCount);

}  // namespace quilmar
