// CSV text of the sweep's results.
#include "report/sweep_table.h"

#include <charconv>
#include <cstddef>
#include <system_error>

#include "core/number_text.h"

namespace quilmar {

// Writes a sweep as CSV, one line per swept N*, and supplies the number format the survey table
// shares. Seventeen significant digits let a double be read back exactly, at the price of long
// texts such as 0.10000000000000001 for 0.1. A number that cannot be written becomes an empty
// field.
std::string CsvNumber(double value) {
  char buffer[64];
  // Adding 0.0 turns -0.0 into 0.0, so a depth of zero is never written "-0".
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value + 0.0,
                                       std::chars_format::general, 17);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

std::string SweepTableCsv(const ProfileData& profile, const SweepResults& results,
                          const SectionPeaks& gnMaxNodes) {
  std::string text = "n_star,gn_max,gn_max_depth_m,gn_max_x_m\n";
  for (std::size_t s = 1; s < results.SweptN.size(); ++s) {
    const auto nStar = static_cast<int32_t>(results.SweptN[s]);
    text += FormatInteger(nStar);
    const double gnMax = results.GnMaxByN[s];
    if (GnMaxHasValue(gnMax)) {
      // The comma before x is written here, so a node that was not located leaves the last field
      // blank without losing the column.
      text += ',' + CsvNumber(gnMax) + ',' + CsvNumber(-results.DepthOfGnMaxByN[s]) + ',';
      const auto node = gnMaxNodes.find(nStar);
      if (node != gnMaxNodes.end() && node->second.point != 0) {
        text += CsvNumber(PointDistance(profile, node->second.point));
      }
    } else {
      // Three commas, as in the branch above, keep the line at four fields.
      text += ",,,";
    }
    text += '\n';
  }
  return text;
}

}  // namespace quilmar
