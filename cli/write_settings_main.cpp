// quilmar-write-settings: writes the window's settings file for a profile, through the
// program's own settings writer, so that the window opens with that profile loaded and
// its parameters filled in (scripts/run.sh gives a first start its worked example).
#include <CLI/CLI.hpp>

#include <cstdint>
#include <iostream>
#include <string>

#include "cli/batch_options.h"
#include "core/message_sink.h"
#include "core/profile_data.h"
#include "core/profile_reader.h"
#include "core/session_flags.h"
#include "core/settings_file.h"
#include "core/settings_record.h"

namespace {

// Turns command-line texts into one settings record and writes it to a file. The options land
// directly in a SettingsTexts, except the two column letters, which are converted to indexes
// first. The profile is then loaded with those columns, because its point count belongs in the
// record too. The checks in main return 2 for an unusable argument and 1 for a profile or settings
// file that fails.
constexpr char kProgram[] = "quilmar-write-settings: ";

// The reader's messages, as lines on standard error.
class ErrorLines : public quilmar::MessageSink {
 public:
  void ShowMessage(std::string_view text) override { std::cerr << kProgram << text << '\n'; }
  // Nobody is there to answer, so the text is printed without its caption and the answer is No,
  // whichever buttons were offered.
  quilmar::BoxAnswer ShowCaptionedBox(std::string_view text, std::string_view,
                                      quilmar::BoxButtons) override {
    ShowMessage(text);
    return quilmar::BoxAnswer::No;
  }
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Writes the settings file that quilmar-tng reads at start: the profile and "
      "grid name, the columns and the five parameters as the window's fields hold "
      "them, and the profile's point count, read from the profile itself.",
      "quilmar-write-settings"};
  std::string settingsPath;
  quilmar::SettingsTexts texts;
  std::string xColumn = "A";
  std::string cbaColumn = "B";
  // Defaults have to be in place before the options are declared: capture_default_str takes the
  // value held at that moment for the help text.
  texts.startDepth = "0";
  texts.startNumber = "1";
  app.add_option("SETTINGS", settingsPath, "the settings file to write (quilmar-tng.cfg)")
      ->required();
  app.add_option("--profile", texts.inputFile, "the profile file")->required();
  app.add_option("--grid-name", texts.gridName, "the grid name")->required();
  app.add_option("--x-column", xColumn, "column of the distance")->capture_default_str();
  app.add_option("--cba-column", cbaColumn, "column of the CBA")->capture_default_str();
  app.add_option("--h1", texts.startDepth, "start depth in metres")->capture_default_str();
  app.add_option("--h2", texts.endDepth, "end depth in metres")->required();
  app.add_option("--n1", texts.startNumber, "first N*")->capture_default_str();
  app.add_option("--n2", texts.endNumber, "last N*")->required();
  app.add_option("--step", texts.stepNumber, "step of N*")->required();
  // The macro returns from main by itself on a parse error and also after --help, so nothing below
  // runs then.
  CLI11_PARSE(app, argc, argv);

  const std::optional<int32_t> x = quilmar::ColumnIndexOfLetter(xColumn);
  const std::optional<int32_t> cba = quilmar::ColumnIndexOfLetter(cbaColumn);
  if (!x || !cba) {
    std::cerr << kProgram << "a column is a letter A to Z\n";
    return 2;
  }
  texts.pointColumn = *x;
  texts.cbaColumn = *cba;
  // A text the record cannot hold whole would be cut and name another file.
  for (const std::string* text : {&texts.inputFile, &texts.gridName}) {
    // A text of exactly kSettingsTextBytes is refused too, since the longest that fits is one byte
    // less. size() counts bytes, so an accented letter in UTF-8 takes two.
    if (text->size() >= quilmar::kSettingsTextBytes) {
      std::cerr << kProgram << *text << ": longer than " << quilmar::kSettingsTextBytes - 1
                << " bytes, the most the settings file holds\n";
      return 2;
    }
  }

  quilmar::ProfileData profile;
  profile.MaxPoints = quilmar::kMaxPoints;
  quilmar::SessionFlags flags;
  ErrorLines messages;
  const quilmar::ProfileLoadOutcome loaded =
      quilmar::ReadProfile(profile, flags, {texts.inputFile, *x, *cba, '.'}, messages);
  // The reader may already have printed a message through ErrorLines; this line adds the file's
  // name, and a reason only when one is known.
  if (loaded.kind != quilmar::ProfileLoadKind::Loaded) {
    std::cerr << kProgram << "cannot load the profile " << texts.inputFile
              << (loaded.reason.Known() ? ": " + loaded.reason.text : std::string()) << '\n';
    return 1;
  }
  texts.pointCount = profile.PointCount;

  quilmar::SettingsRecord record{};
  // Depths and N* stay text until here, so a mistyped number is reported only once the profile has
  // loaded.
  if (!quilmar::FillSettingsRecord(texts, '.', record)) {
    std::cerr << kProgram << "a depth or N* is no number\n";
    return 2;
  }
  // Comes last, so a run refused above leaves an existing settings file untouched.
  const quilmar::SettingsWriteOutcome written = quilmar::WriteSettingsFile(settingsPath, record);
  if (written.kind != quilmar::SettingsWriteKind::Written) {
    std::cerr << kProgram << "cannot write " << settingsPath << ": " << written.reason.text << '\n';
    return 1;
  }
  return 0;
}
