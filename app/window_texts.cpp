// Texts the window builds from values.
#include "app/window_texts.h"

#include "core/number_text.h"

namespace quilmar {

std::string LastNCaption(int32_t pointCount) {
  return "End number of Fourier coeff. N*(max " +
         FormatInteger(static_cast<int64_t>(pointCount) - 1) + ")";
}

}  // namespace quilmar
