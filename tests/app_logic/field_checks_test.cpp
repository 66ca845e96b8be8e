// Field checks: the error texts, the silent range rules of the first and last N*, and
// the default step derived from them.
#include "app/field_checks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace quilmar {
namespace {

// Feeds field texts to the checks and compares the three parts of each answer: the error text, the
// corrected field text and the new step. Rows go through CheckDoubleNumber or CheckIntNumber, and
// ExpectResult tests a part that must stay absent as strictly as one that must appear. The N* rows
// show the order of the rules: the text must be a number, then it is moved into range, then the
// step is worked out from the moved value. DefaultStep is also tested alone, for its rounding and
// the int32 extremes.
constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
// With kInt32Min this gives the widest span, 4294967295, which int32_t cannot hold, so the
// subtraction needs a wider type.
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

// std::nullopt means the part must be absent: no error, the field left as typed, the step left as
// it is. An empty string does not pass for nullopt.
void ExpectResult(const FieldCheckResult& got, const std::optional<std::string>& errorText,
                  const std::optional<std::string>& fieldText,
                  const std::optional<std::string>& stepText) {
  EXPECT_EQ(got.errorText, errorText);
  EXPECT_EQ(got.fieldText, fieldText);
  EXPECT_EQ(got.stepText, stepText);
}

struct DoubleFieldCase {
  const char* name;
  // GoogleTest finds this friend by argument-dependent lookup and prints the row's name; without
  // it a row would show as raw bytes.
  friend void PrintTo(const DoubleFieldCase& c, std::ostream* os) { *os << c.name; }
  const char* text;
  char separator;
  std::optional<std::string> errorText;
};

class CheckDoubleNumberTable : public testing::TestWithParam<DoubleFieldCase> {};

TEST_P(CheckDoubleNumberTable, ReportsOnlyMissingOrMalformedNumbers) {
  const DoubleFieldCase& c = GetParam();
  ExpectResult(CheckDoubleNumber(c.text, c.separator), c.errorText, std::nullopt, std::nullopt);
}

// An error is the typed text, one space and the phrase, so the Blanks row expects four spaces
// before "Is": three typed and one joining. Only the empty text gets a message without its value.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckDoubleNumberTable,
    testing::Values(
        DoubleFieldCase{"Empty", "", '.', "Parameter is required"},
        DoubleFieldCase{"Whole", "250", '.', std::nullopt},
        DoubleFieldCase{"NegativeAccepted", "-12.5", '.', std::nullopt},
        DoubleFieldCase{"Exponent", "1e3", '.', std::nullopt},
        DoubleFieldCase{"CommaWithCommaSeparator", "1,5", ',', std::nullopt},
        DoubleFieldCase{"CommaWithPointSeparator", "1,5", '.', "1,5 Is not a number"},
        DoubleFieldCase{"Word", "abc", '.', "abc Is not a number"},
        DoubleFieldCase{"Blanks", "   ", '.', "    Is not a number"},
        DoubleFieldCase{"LeadingBlank", " 1", '.', " 1 Is not a number"},
        // The text goes into the message as typed, never as a format.
        DoubleFieldCase{"FormatCharacters", "%s%n", '.', "%s%n Is not a number"}),
    [](const testing::TestParamInfo<DoubleFieldCase>& tested) {
      // This string ends the test's name, so row names must be unique within one instantiation and
      // use only letters, digits or underscores.
      return std::string(tested.param.name);
    });

// One row for CheckIntNumber. text is the field being checked; firstNText and lastNText are the
// range fields, and the one not being checked supplies the other end of the span for the step.
struct IntFieldCase {
  const char* name;
  friend void PrintTo(const IntFieldCase& c, std::ostream* os) { *os << c.name; }
  WholeNumberField field;
  const char* text;
  int32_t pointCount;
  const char* firstNText;  // the first-N* field as the window holds it
  const char* lastNText;   // the last-N* field as the window holds it
  std::optional<std::string> errorText;
  std::optional<std::string> fieldText;
  std::optional<std::string> stepText;
};

class CheckIntNumberTable : public testing::TestWithParam<IntFieldCase> {};

TEST_P(CheckIntNumberTable, AppliesRangeRulesAndDefaultStep) {
  const IntFieldCase& c = GetParam();
  ExpectResult(CheckIntNumber(c.field, c.text, c.pointCount, c.firstNText, c.lastNText),
               c.errorText, c.fieldText, c.stepText);
}

// std::nullopt converts to an empty optional of any type, so one short name fills all three result
// columns.
constexpr auto kNone = std::nullopt;

// A text that is no whole number ends the check before the range rules, so no row expects a field
// text or a step. 2147483648 is one above the int32 maximum and is reported like a word, not
// clipped.
INSTANTIATE_TEST_SUITE_P(
    Errors, CheckIntNumberTable,
    testing::Values(IntFieldCase{"Empty", WholeNumberField::FirstN, "", 200, "", "99",
                                 "Parameter is required", kNone, kNone},
                    IntFieldCase{"Fraction", WholeNumberField::FirstN, "2.5", 200, "2.5", "99",
                                 "2.5 Is not a number", kNone, kNone},
                    IntFieldCase{"Exponent", WholeNumberField::LastN, "1e2", 200, "1", "1e2",
                                 "1e2 Is not a number", kNone, kNone},
                    IntFieldCase{"Blanks", WholeNumberField::Other, "  ", 200, "1", "99",
                                 "   Is not a number", kNone, kNone},
                    IntFieldCase{"LeadingBlank", WholeNumberField::FirstN, " 1", 200, " 1", "99",
                                 " 1 Is not a number", kNone, kNone},
                    IntFieldCase{"BeyondInt32", WholeNumberField::Other, "2147483648", 200, "1",
                                 "99", "2147483648 Is not a number", kNone, kNone},
                    IntFieldCase{"NavigatorLetter", WholeNumberField::Other, "x", 200, "1", "99",
                                 "x Is not a number", kNone, kNone}),
    [](const testing::TestParamInfo<IntFieldCase>& tested) {
      return std::string(tested.param.name);
    });

// First N* is raised to at least 1 and the step follows from the raised value: -100 becomes 1, so
// a last N* of 152 gives a span of 151 and step 2. In the "stale" row the span is 352 - 51 = 301
// and the step 3, so the typed text counts and not firstNText.
INSTANTIATE_TEST_SUITE_P(
    FirstN, CheckIntNumberTable,
    testing::Values(IntFieldCase{"ZeroRaisedToOne", WholeNumberField::FirstN, "0", 200, "0", "99",
                                 kNone, "1", "1"},
                    IntFieldCase{"NegativeRaisedToOne", WholeNumberField::FirstN, "-5", 200, "-5",
                                 "99", kNone, "1", "1"},
                    // With -100 itself the step would be 3; it must come from the raised value.
                    IntFieldCase{"StepUsesRaisedValue", WholeNumberField::FirstN, "-100", 1000,
                                 "-100", "152", kNone, "1", "2"},
                    // The step replaces what the user typed even when nothing changed.
                    IntFieldCase{"UnchangedStillResetsStep", WholeNumberField::FirstN, "1", 200,
                                 "1", "99", kNone, kNone, "1"},
                    IntFieldCase{"OnlyCurrentFieldTextCounts", WholeNumberField::FirstN, "51", 1000,
                                 "stale", "352", kNone, kNone, "3"},
                    IntFieldCase{"OtherFieldNotANumberKeepsStep", WholeNumberField::FirstN, "5",
                                 200, "5", "abc", kNone, kNone, kNone},
                    IntFieldCase{"OtherFieldGetsNoFirstNRule", WholeNumberField::Other, "0", 200,
                                 "0", "99", kNone, kNone, kNone}),
    [](const testing::TestParamInfo<IntFieldCase>& tested) {
      return std::string(tested.param.name);
    });

// Last N* is capped at pointCount - 1 and has no floor: with 200 points 500 becomes 199, whose
// span of 198 gives step 2, while -3 with no points stays, being below the cap of -1 already. In
// the last row the cap lies outside int32 and no step comes with it.
INSTANTIATE_TEST_SUITE_P(
    LastN, CheckIntNumberTable,
    testing::Values(
        // With 500 itself the step would be 5; it must come from the capped value.
        IntFieldCase{"CappedByPointCount", WholeNumberField::LastN, "500", 200, "1", "500", kNone,
                     "199", "2"},
        IntFieldCase{"AtCapUnchanged", WholeNumberField::LastN, "199", 200, "1", "199", kNone,
                     kNone, "2"},
        IntFieldCase{"Span150GivesStep1", WholeNumberField::LastN, "151", 1000, "1", "151", kNone,
                     kNone, "1"},
        IntFieldCase{"Span151GivesStep2", WholeNumberField::LastN, "152", 1000, "1", "152", kNone,
                     kNone, "2"},
        IntFieldCase{"SmallSpanHeldAtOne", WholeNumberField::LastN, "30", 1000, "1", "30", kNone,
                     kNone, "1"},
        IntFieldCase{"NoProfileZeroBecomesMinusOne", WholeNumberField::LastN, "0", 0, "1", "0",
                     kNone, "-1", "1"},
        IntFieldCase{"NoProfileAnyValueBecomesMinusOne", WholeNumberField::LastN, "99", 0, "1",
                     "99", kNone, "-1", "1"},
        IntFieldCase{"NoLowerBound", WholeNumberField::LastN, "-3", 0, "1", "-3", kNone, kNone,
                     "1"},
        IntFieldCase{"OtherFieldEmptyKeepsStep", WholeNumberField::LastN, "50", 200, "", "50",
                     kNone, kNone, kNone},
        // A stored point count of the smallest int32 must not overflow the cap.
        IntFieldCase{"SmallestPointCountNoOverflow", WholeNumberField::LastN, "5", kInt32Min, "1",
                     "5", kNone, "-2147483649", kNone}),
    [](const testing::TestParamInfo<IntFieldCase>& tested) {
      return std::string(tested.param.name);
    });

// No limit and no step apply to these fields: 5000 with a point count of 0 passes unchanged, where
// a last N* would become -1.
INSTANTIATE_TEST_SUITE_P(
    OtherFields, CheckIntNumberTable,
    testing::Values(IntFieldCase{"StepZeroAccepted", WholeNumberField::Other, "0", 200, "1", "99",
                                 kNone, kNone, kNone},
                    IntFieldCase{"StepNegativeAccepted", WholeNumberField::Other, "-4", 200, "1",
                                 "99", kNone, kNone, kNone},
                    IntFieldCase{"NavigatorHasNoRange", WholeNumberField::Other, "5000", 0, "1",
                                 "99", kNone, kNone, kNone}),
    [](const testing::TestParamInfo<IntFieldCase>& tested) {
      return std::string(tested.param.name);
    });

struct StepCase {
  const char* name;
  friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }
  int32_t firstN;
  int32_t lastN;
  int32_t expected;
};

class DefaultStepTable : public testing::TestWithParam<StepCase> {};

TEST_P(DefaultStepTable, IsRoundedHundredthOfSpanAtLeastOne) {
  const StepCase& c = GetParam();
  EXPECT_EQ(DefaultStep(c.firstN, c.lastN), c.expected);
}

// An exact half goes down: a span of 150 is 1.5 hundredths and gives 1, 250 gives 2, while 151 and
// 251 give 2 and 3. Equal or reversed ends are held at 1. The widest span gives 42949672.95,
// rounded to 42949673.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultStepTable,
    testing::Values(StepCase{"EqualEnds", 1, 1, 1}, StepCase{"Span150", 1, 151, 1},
                    StepCase{"Span151", 1, 152, 2}, StepCase{"Span250", 1, 251, 2},
                    StepCase{"Span251", 1, 252, 3}, StepCase{"Span999", 1, 1000, 10},
                    StepCase{"Reversed", 100, 1, 1}, StepCase{"NegativeEnd", 1, -1, 1},
                    StepCase{"WidestSpanNoOverflow", kInt32Min, kInt32Max, 42949673},
                    StepCase{"NarrowestSpanNoOverflow", kInt32Max, kInt32Min, 1}),
    [](const testing::TestParamInfo<StepCase>& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace quilmar
