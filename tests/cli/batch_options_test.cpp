// The command line: GNU forms, the program's own number rules, and errors that name the
// option and the value.
#include "cli/batch_options.h"

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace quilmar {
namespace {

// What one call of the parser leaves behind. An empty status means the line was accepted and the
// program would go on; a value is the exit status to end with at once, which covers refusals as
// well as --help and --version.
struct Parsed {
  std::optional<int> status;
  BatchOptions options;
  std::string out;
  std::string err;
};

// Runs the parser the way main would, with the program name in argv[0]. The argv entries point
// into the caller's strings, so those must stay alive and unchanged for the length of the call.
Parsed Parse(const std::vector<std::string>& arguments) {
  std::vector<const char*> argv{"quilmar-tng-batch"};
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  std::ostringstream out;
  std::ostringstream err;
  Parsed parsed;
  parsed.status = ParseBatchCommandLine(static_cast<int>(argv.size()), argv.data(),
                                        parsed.options, out, err);
  // The two streams are local to this function, so their texts are taken out before it returns.
  parsed.out = out.str();
  parsed.err = err.str();
  return parsed;
}

// An aggregate, filled in the order name, arguments, check; the friend function is no member and
// takes no place in the braces. GoogleTest finds PrintTo through the argument's type and then
// prints the case's name instead of the raw bytes of the struct.
struct AcceptedCase {
  const char* name;
  friend void PrintTo(const AcceptedCase& c, std::ostream* os) { *os << c.name; }
  std::vector<std::string> arguments;
  std::function<void(const BatchOptions&)> check;
};

class AcceptedCommandLines : public testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedCommandLines, FillTheOptions) {
  const Parsed parsed = Parse(GetParam().arguments);
  ASSERT_FALSE(parsed.status.has_value()) << parsed.err;
  EXPECT_EQ(parsed.options.profiles, std::vector<std::string>{"line.txt"});
  GetParam().check(parsed.options);
}

// The last argument turns each case's name into the test's name, such as
// Cases/AcceptedCommandLines.FillTheOptions/ResampleAuto. GoogleTest therefore needs the names to
// be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptedCommandLines,
    testing::Values(
        AcceptedCase{"DefaultsLeaveTheWindowsTexts",
                     {"line.txt"},
                     [](const BatchOptions& o) {
                       // Columns are counted from 0, so without options x comes from column A and
                       // the CBA values from column B.
                       EXPECT_EQ(o.xColumn, 0);
                       EXPECT_EQ(o.cbaColumn, 1);
                       // An option that was not given leaves its value unset, which is different
                       // from one given as an empty text: the last case of this suite expects a
                       // grid name that is set and empty.
                       EXPECT_FALSE(o.startDepth || o.endDepth || o.firstN || o.lastN ||
                                    o.step || o.gridName || o.csvPath || o.pngFolder);
                       EXPECT_TRUE(o.saveN.empty());
                       EXPECT_EQ(o.pngScale, 1);
                       EXPECT_EQ(o.threads, 0);
                       EXPECT_EQ(o.verbosity, Verbosity::Normal);
                       EXPECT_FALSE(o.allGrids || o.jsonPath || o.netcdf || o.figuresFolder || o.outFolder);
                       EXPECT_EQ(o.delimiter, FieldDelimiter::Whitespace);
                       EXPECT_FALSE(o.resample.has_value());
                     }},
        AcceptedCase{"EqualsAndSpaceForms",
                     {"--h1=10", "line.txt", "--h2", "400", "--n1=2", "--n2", "90", "--step=4"},
                     [](const BatchOptions& o) {
                       // The depths and numbers are compared as texts here, not as values; both
                       // ways of attaching a value must give the same text.
                       EXPECT_EQ(o.startDepth, "10");
                       EXPECT_EQ(o.endDepth, "400");
                       EXPECT_EQ(o.firstN, "2");
                       EXPECT_EQ(o.lastN, "90");
                       EXPECT_EQ(o.step, "4");
                     }},
        // The texts go to the sweep as typed, which reads them as the window does.
        AcceptedCase{"ParameterTextsKeptAsTyped",
                     {"line.txt", "--h2=2.5e2", "--h1=-0"},
                     [](const BatchOptions& o) {
                       // A round trip through a number would turn 2.5e2 into 250, and the
                       // comparison with the typed text would fail.
                       EXPECT_EQ(o.endDepth, "2.5e2");
                       EXPECT_EQ(o.startDepth, "-0");
                     }},
        AcceptedCase{"ColumnLettersEitherCase",
                     {"line.txt", "--x-column", "c", "--cba-column=Z"},
                     [](const BatchOptions& o) {
                       // Letters count from A = 0 in either case: c is the third letter and gives
                       // 2, Z the last and gives 25.
                       EXPECT_EQ(o.xColumn, 2);
                       EXPECT_EQ(o.cbaColumn, 25);
                     }},
        // A repeated --save takes one value each time, so the profile may follow it.
        AcceptedCase{"RepeatedSaveBeforeTheProfile",
                     {"--save", "10", "--save=20", "line.txt"},
                     [](const BatchOptions& o) { EXPECT_EQ(o.saveN, (std::vector<int32_t>{10, 20})); }},
        // Regression: a parser with C's base detection reads 010 as 8.
        AcceptedCase{"LeadingZeroIsDecimal",
                     {"line.txt", "--save", "010", "--threads", "08"},
                     [](const BatchOptions& o) {
                       // Comparing the whole list also shows that the option was stored once and
                       // that nothing else was taken for a value of it.
                       EXPECT_EQ(o.saveN, (std::vector<int32_t>{10}));
                       // 08 is the second half of the check: 8 is no octal digit, so base
                       // detection could not read this text as 8 at all.
                       EXPECT_EQ(o.threads, 8);
                     }},
        AcceptedCase{"LastOfARepeatedOptionCounts",
                     {"line.txt", "--h2", "100", "--h2=300", "--x-column", "B", "--x-column", "C"},
                     [](const BatchOptions& o) {
                       // The two forms are mixed on purpose, as the later value must win whichever
                       // form carries it. --save is the exception among the repeated options
                       // tested here: it collects its values.
                       EXPECT_EQ(o.endDepth, "300");
                       EXPECT_EQ(o.xColumn, 2);
                     }},
        AcceptedCase{"OutputsAndFlags",
                     {"line.txt", "--csv=t.csv", "--png", "pics", "--png-scale=3", "--quiet",
                      "--all-grids", "--grid-name", "out/g.grd"},
                     [](const BatchOptions& o) {
                       // The flags stand between options that take values, so a flag that
                       // swallowed the next argument would lose --grid-name or its text.
                       EXPECT_EQ(o.csvPath, "t.csv");
                       EXPECT_EQ(o.pngFolder, "pics");
                       EXPECT_EQ(o.pngScale, 3);
                       EXPECT_EQ(o.verbosity, Verbosity::Quiet);
                       EXPECT_TRUE(o.allGrids);
                       EXPECT_EQ(o.gridName, "out/g.grd");
                     }},
        AcceptedCase{"DelimiterByCharacterOrName",
                     {"line.txt", "--delimiter", ";"},
                     [](const BatchOptions& o) { EXPECT_EQ(o.delimiter, FieldDelimiter::Semicolon); }},
        AcceptedCase{"DelimiterTab",
                     {"line.txt", "--delimiter=tab"},
                     [](const BatchOptions& o) { EXPECT_EQ(o.delimiter, FieldDelimiter::Tab); }},
        AcceptedCase{"ResampleAuto",
                     {"line.txt", "--resample", "auto"},
                     [](const BatchOptions& o) {
                       // The ASSERT leaves this lambda before an unset value is dereferenced
                       // below.
                       ASSERT_TRUE(o.resample.has_value());
                       // The word auto is kept as a choice only; no spacing is known yet, because
                       // parsing does not read the profile.
                       EXPECT_TRUE(o.resample->medianSpacing);
                     }},
        AcceptedCase{"ResampleStep",
                     {"line.txt", "--resample=12.5"},
                     [](const BatchOptions& o) {
                       ASSERT_TRUE(o.resample.has_value());
                       EXPECT_FALSE(o.resample->medianSpacing);
                       // 12.5 has an exact binary form, so comparing doubles with == is sound
                       // here; the same goes for the exaggeration of 2.5 in the next case.
                       EXPECT_EQ(o.resample->step, 12.5);
                     }},
        AcceptedCase{"ReportOutputsAndVerbosity",
                     {"line.txt", "-v", "--json", "-", "--netcdf", "auto", "--figures", "figs",
                      "--format", "svg", "--dpi=300", "--vertical-exaggeration", "2.5",
                      "--out-dir", "out"},
                     [](const BatchOptions& o) {
                       EXPECT_EQ(o.verbosity, Verbosity::Verbose);
                       // A lone dash is taken as the value of --json and not as a second profile,
                       // which the shared check of the profile list would notice.
                       EXPECT_EQ(o.jsonPath, "-");
                       // The word auto switches the output on but is not stored as a path; a path
                       // of that name would make the run write to a file called auto.
                       EXPECT_TRUE(o.netcdf);
                       EXPECT_FALSE(o.netcdfPath);  // named after the grids
                       EXPECT_EQ(o.figuresFolder, "figs");
                       EXPECT_EQ(o.figureFormat, FigureFormat::Svg);
                       EXPECT_EQ(o.figureDpi, 300);
                       EXPECT_EQ(o.verticalExaggeration, 2.5);
                       EXPECT_EQ(o.outFolder, "out");
                     }},
        // An empty grid name is the user's to give; the run refuses it as the window does.
        AcceptedCase{"EmptyGridNameKept",
                     {"line.txt", "--grid-name", ""},
                     [](const BatchOptions& o) { EXPECT_EQ(o.gridName, ""); }}),
    [](const testing::TestParamInfo<AcceptedCase>& tested) { return std::string(tested.param.name); });

// The parts are looked for one by one and in any order, so the wording around them can change as
// long as the option and the value are still named.
struct RefusedCase {
  const char* name;
  friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
  std::vector<std::string> arguments;
  std::vector<std::string> messageParts;  // the option and the bad value
};

class RefusedCommandLines : public testing::TestWithParam<RefusedCase> {};

// A refused line must leave standard output empty, so that a program reading the table from a pipe
// is never handed an error text as data.
TEST_P(RefusedCommandLines, ExitTwoNamingOptionAndValue) {
  const Parsed parsed = Parse(GetParam().arguments);
  ASSERT_TRUE(parsed.status.has_value());
  EXPECT_EQ(*parsed.status, kExitRefused);
  // The quotes around a value belong to the part searched for: '0' in quotes does not match '10',
  // while a bare 0 would.
  for (const std::string& part : GetParam().messageParts) {
    EXPECT_NE(parsed.err.find(part), std::string::npos) << "missing '" << part << "' in: " << parsed.err;
  }
  EXPECT_TRUE(parsed.out.empty());
}

// The limits are probed from outside: a picture scale of 0 and of 17, 10 dpi, a resampling step of
// 0 and of -5. The cases that give a figure option without --figures expect both names in the
// message, since the option given is valid and the absent one is the reason.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCommandLines,
    testing::Values(
        RefusedCase{"DepthNotANumber", {"line.txt", "--h2=abc"}, {"--h2", "'abc'"}},
        // The command line's decimal mark is '.', whatever the profile file uses.
        RefusedCase{"DepthWithComma", {"line.txt", "--h1", "1,5"}, {"--h1", "'1,5'"}},
        RefusedCase{"FirstNNotWhole", {"line.txt", "--n1", "1.5"}, {"--n1", "'1.5'"}},
        RefusedCase{"StepHex", {"line.txt", "--step=0x10"}, {"--step", "'0x10'"}},
        // A text that is no letter names a header column, which standard input cannot show.
        RefusedCase{"ColumnTwoLettersOnStandardInput", {"-", "--x-column", "AA"}, {"--x-column", "'AA'"}},
        RefusedCase{"ColumnDigit", {"line.txt", "--cba-column", "2"}, {"--cba-column", "'2'"}},
        RefusedCase{"ThreadsNegative", {"line.txt", "--threads=-1"}, {"--threads", "'-1'"}},
        RefusedCase{"ScaleZero", {"line.txt", "--png-scale", "0"}, {"--png-scale", "'0'"}},
        RefusedCase{"ScaleTooLarge", {"line.txt", "--png-scale", "17"}, {"--png-scale", "'17'"}},
        RefusedCase{"SaveNotANumber", {"line.txt", "--save", "x"}, {"--save", "'x'"}},
        RefusedCase{"NoProfile", {"--h2", "100"}, {"PROFILE"}},
        RefusedCase{"UnknownOption", {"line.txt", "--frobnicate"}, {"--frobnicate"}},
        RefusedCase{"MissingValue", {"line.txt", "--h2"}, {"--h2"}},
        RefusedCase{"FormatUnknown", {"line.txt", "--format", "jpg"}, {"--format", "'jpg'"}},
        RefusedCase{"DpiTooSmall", {"line.txt", "--dpi", "10"}, {"--dpi", "'10'"}},
        RefusedCase{"ExaggerationZero", {"line.txt", "--vertical-exaggeration=0"},
                    {"--vertical-exaggeration", "'0'"}},
        RefusedCase{"FormatWithoutFigures", {"line.txt", "--format", "svg"}, {"--format", "--figures"}},
        RefusedCase{"DpiWithoutFigures", {"line.txt", "--dpi", "150"}, {"--dpi", "--figures"}},
        RefusedCase{"ExaggerationWithoutFigures", {"line.txt", "--vertical-exaggeration", "2"},
                    {"--vertical-exaggeration", "--figures"}},
        RefusedCase{"DelimiterUnknown", {"line.txt", "--delimiter", "|"}, {"--delimiter", "'|'"}},
        RefusedCase{"ResampleZero", {"line.txt", "--resample", "0"}, {"--resample", "'0'"}},
        RefusedCase{"ResampleNegative", {"line.txt", "--resample=-5"}, {"--resample", "'-5'"}},
        RefusedCase{"ResampleWord", {"line.txt", "--resample", "median"},
                    {"--resample", "'median'"}}),
    [](const testing::TestParamInfo<RefusedCase>& tested) { return std::string(tested.param.name); });

// The list of options is taken from DefineBatchOptions and not written out here, so a newly
// defined option without a description, or absent from the help text, fails this test without any
// change to it.
TEST(BatchHelp, DocumentsEveryOptionAndTheExitStatus) {
  const Parsed parsed = Parse({"--help"});
  ASSERT_TRUE(parsed.status.has_value());
  EXPECT_EQ(*parsed.status, kExitSuccess);

  // A second, unparsed set of definitions, used only to list the options; the help text itself
  // comes from the real call above.
  CLI::App app;
  BatchOptions options;
  DefineBatchOptions(app, options);
  // get_name gives one name per option, and the positional name for an argument without dashes, so
  // the profile argument is covered too.
  for (const CLI::Option* option : app.get_options()) {
    const std::string name = option->get_name();
    EXPECT_FALSE(option->get_description().empty()) << name;
    EXPECT_NE(parsed.out.find(name), std::string::npos) << name << " missing from --help";
  }
  for (const char* part : {"Exit status", "0 success", "1 a file", "2 a bad option"}) {
    EXPECT_NE(parsed.out.find(part), std::string::npos) << part;
  }
  // getline sets the end flag only on the read that reaches the end, so a text ending in a newline
  // gives one last empty line, which passes. The limit of 80 counts bytes, so a character outside
  // ASCII counts more than once.
  for (std::istringstream lines(parsed.out); !lines.eof();) {
    std::string line;
    std::getline(lines, line);
    EXPECT_LE(line.size(), 80u) << line;
  }
}

// The whole output is compared: one line, closed by its newline, and nothing else. The std::string
// in front is needed because two string literals cannot be added with +.
TEST(BatchHelp, VersionExitsZero) {
  const Parsed parsed = Parse({"--version"});
  ASSERT_TRUE(parsed.status.has_value());
  EXPECT_EQ(*parsed.status, kExitSuccess);
  EXPECT_EQ(parsed.out, std::string("quilmar-tng-batch ") + QUILMAR_VERSION + "\n");
}

// The refused characters @ and [ stand directly before A and directly after Z in ASCII, where a
// range check that is off by one would let them in. The text with a leading space shows that
// nothing is trimmed.
TEST(ColumnLetters, OnlyOneLetterAToZ) {
  EXPECT_EQ(ColumnIndexOfLetter("A"), 0);
  EXPECT_EQ(ColumnIndexOfLetter("b"), 1);
  EXPECT_EQ(ColumnIndexOfLetter("Z"), 25);
  for (const char* text : {"", "AB", "[", "@", "0", " A"}) {
    EXPECT_FALSE(ColumnIndexOfLetter(text).has_value()) << "'" << text << "'";
  }
}

// The first line fixes upper case for index 0; the round trip alone would also accept small
// letters, because b and B both read back as 1.
TEST(ColumnLetters, EachIndexNamesTheLetterThatReadsBackAsIt) {
  EXPECT_EQ(ColumnLetterOfIndex(0), "A");
  for (int32_t index = 0; index < 26; ++index) {
    EXPECT_EQ(ColumnIndexOfLetter(ColumnLetterOfIndex(index)), index);
  }
}

}  // namespace
}  // namespace quilmar
