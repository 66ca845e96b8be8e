// Texts the window builds from values, apart from the widgets that show them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quilmar {

struct ProfileSpacing;

// The caption beside the last-N* field: the largest useful last N* for a profile of
// `pointCount` points, "End number of Fourier coeff. N*(max " M - 1 ")".
std::string LastNCaption(int32_t pointCount);

// The question put on loading an unevenly spaced profile: its figures, and whether to
// resample it to its median spacing (Yes) or keep the points as they are (No).
std::string UnevenSpacingQuestion(const ProfileSpacing& spacing, char decimalSeparator);

// The section view's title, "Gn for N* = 30", followed by "  -  line.txt" when the
// profile has a file name.
std::string SectionViewTitle(int32_t nStar, const std::string& profileFileName);

// The label of the section view's source `number` (from 1): its depth, the range of its
// depth, the N* it was picked at and its kind when given, "S1: 120 m (100-140), N* 12,
// cylinder".
std::string SourceMarkLabel(std::size_t number, double depth, double depthLow,
                            double depthHigh, int32_t nStar, std::string_view kind = {});

}  // namespace quilmar
