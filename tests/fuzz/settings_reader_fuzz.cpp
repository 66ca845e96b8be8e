// Fuzz target: a settings file of any length and content.
//
// The start reads it and puts its values into the fields as texts; Exit turns those
// texts back into a record. Whatever the file holds, reading must fill the record from
// its first bytes, and the fields it produces must save again unchanged, except a
// stored depth that is no finite number, which no field can hold.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/number_text.h"
#include "core/profile_reader.h"
#include "core/settings_file.h"
#include "tests/fuzz/fuzz_file.h"

namespace {

using quilmar::SettingsRecord;
using quilmar::fuzzing::FuzzFile;

// The relative error of a depth that went through the 15-digit general format.
constexpr double kGeneralFormatRelTol = 1e-14;

bool CloseEnough(double stored, double back) {
  return std::fabs(back - stored) <= kGeneralFormatRelTol * std::fabs(stored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static FuzzFile file("quilmar-settings");
  file.Hold(data, size);

  SettingsRecord record;
  std::memset(&record, 0xA5, sizeof record);  // the reader must zero what the file lacks
  QUILMAR_FUZZ_CHECK(quilmar::ReadSettingsFile(file.path(), record).kind ==
                     quilmar::SettingsReadKind::Read);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
  const std::size_t kept = size < sizeof record ? size : sizeof record;
  QUILMAR_FUZZ_CHECK(kept == 0 || std::memcmp(bytes, data, kept) == 0);
  for (std::size_t i = kept; i < sizeof record; ++i) QUILMAR_FUZZ_CHECK(bytes[i] == 0);

  // What the start puts into the fields, with '.' and with ',' as the separator.
  for (const char separator : {'.', ','}) {
    quilmar::SettingsTexts texts;
    texts.inputFile = quilmar::SettingsText(record.InputFile);
    texts.gridName = quilmar::SettingsText(record.GridName);
    QUILMAR_FUZZ_CHECK(texts.inputFile.size() <= quilmar::kSettingsTextBytes);
    texts.pointColumn = record.PointColumn;
    texts.cbaColumn = record.CbaColumn;
    texts.startDepth = quilmar::FormatGeneral(record.StartDepth, separator);
    texts.endDepth = quilmar::FormatGeneral(record.EndDepth, separator);
    texts.startNumber = quilmar::FormatInteger(record.StartNumber);
    texts.endNumber = quilmar::FormatInteger(record.EndNumber);
    texts.stepNumber = quilmar::FormatInteger(record.StepNumber);
    texts.pointCount = record.PointCount;

    SettingsRecord saved = record;
    const bool filled = quilmar::FillSettingsRecord(texts, separator, saved);
    if (!std::isfinite(record.StartDepth) || !std::isfinite(record.EndDepth)) {
      QUILMAR_FUZZ_CHECK(!filled);
      QUILMAR_FUZZ_CHECK(std::memcmp(&saved, &record, sizeof record) == 0);
      continue;
    }
    QUILMAR_FUZZ_CHECK(filled);
    QUILMAR_FUZZ_CHECK(CloseEnough(record.StartDepth, saved.StartDepth));
    QUILMAR_FUZZ_CHECK(CloseEnough(record.EndDepth, saved.EndDepth));
    QUILMAR_FUZZ_CHECK(saved.StartNumber == record.StartNumber);
    QUILMAR_FUZZ_CHECK(saved.EndNumber == record.EndNumber);
    QUILMAR_FUZZ_CHECK(saved.StepNumber == record.StepNumber);
    QUILMAR_FUZZ_CHECK(saved.PointColumn == record.PointColumn);
    QUILMAR_FUZZ_CHECK(saved.PointCount == record.PointCount);
    // A text the field can hold comes back whole; a 255-byte one is cut, never overrun.
    const std::string input = quilmar::SettingsText(saved.InputFile);
    if (texts.inputFile.size() < quilmar::kSettingsTextBytes) {
      QUILMAR_FUZZ_CHECK(input == texts.inputFile);
    } else {
      QUILMAR_FUZZ_CHECK(input.size() < quilmar::kSettingsTextBytes &&
                         texts.inputFile.compare(0, input.size(), input) == 0);
    }
  }
  return 0;
}
