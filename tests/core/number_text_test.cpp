// Number texts: the strict grammar of typed and file numbers, and the general format
// that the window writes back into its fields.
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace quilmar {
namespace {

// One row of the table. The name also becomes part of the test's name, so it must be unique in the
// table and made of letters and digits only. An expected value of nullopt means the text must be
// refused.
struct DoubleCase {
  const char* name;
  const char* text;
  char separator;
  std::optional<double> expected;
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failing case would be shown as the raw bytes of the struct.
void PrintTo(const DoubleCase& c, std::ostream* os) { *os << c.name; }

class ParseDoubleTable : public testing::TestWithParam<DoubleCase> {};

TEST_P(ParseDoubleTable, ReadsExactlyTheGrammar) {
  const DoubleCase& c = GetParam();
  const std::optional<double> got = ParseDouble(c.text, c.separator);
  // ASSERT, because the comparison below dereferences both optionals: once this line holds, a
  // value in got means there is one in expected too.
  ASSERT_EQ(got.has_value(), c.expected.has_value()) << "text '" << c.text << "'";
  if (got) {
    // Compared exactly and not within a tolerance: the parser must give the very double that the
    // compiler makes of the same literal.
    EXPECT_EQ(*got, *c.expected) << "text '" << c.text << "'";
  }
}

// The two ends of the range are treated differently. 1e-400 is too small for a double and reads as
// 0, while 1e400 is too large and is refused, not turned into infinity. Zeros in front of the
// mantissa and the exponent do no harm: 00012.5000e+0002 is 12.5 times 100, so 1250.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseDoubleTable,
    testing::Values(
        DoubleCase{"Integer", "250", '.', 250.0},
        DoubleCase{"Fraction", "12.5", '.', 12.5},
        DoubleCase{"CommaSeparator", "12,5", ',', 12.5},
        DoubleCase{"PointRefusedWhenSeparatorIsComma", "12.5", ',', std::nullopt},
        DoubleCase{"CommaRefusedWhenSeparatorIsPoint", "12,5", '.', std::nullopt},
        DoubleCase{"LeadingPlus", "+3", '.', 3.0},
        DoubleCase{"LeadingMinus", "-3.25", '.', -3.25},
        DoubleCase{"NoIntegerDigits", ".5", '.', 0.5},
        DoubleCase{"NoFractionDigits", "5.", '.', 5.0},
        DoubleCase{"Exponent", "1e3", '.', 1000.0},
        DoubleCase{"UpperExponentWithSign", "2.5E-2", '.', 0.025},
        DoubleCase{"ExponentPlus", "1E+2", '.', 100.0},
        DoubleCase{"LeadingZeros", "00012.5000e+0002", '.', 1250.0},
        DoubleCase{"UnderflowIsZero", "1e-400", '.', 0.0},
        DoubleCase{"LargestDouble", "1.7976931348623157e308", '.',
                   std::numeric_limits<double>::max()},
        DoubleCase{"OverflowIsNoNumber", "1e400", '.', std::nullopt},
        DoubleCase{"HugeExponentIsNoNumber", "1e99999999999999999999", '.', std::nullopt},
        DoubleCase{"Empty", "", '.', std::nullopt},
        DoubleCase{"SignOnly", "-", '.', std::nullopt},
        DoubleCase{"SeparatorOnly", ".", '.', std::nullopt},
        DoubleCase{"TwoSeparators", "1.2.3", '.', std::nullopt},
        DoubleCase{"TwoSigns", "+-1", '.', std::nullopt},
        DoubleCase{"ExponentWithoutDigits", "1e", '.', std::nullopt},
        DoubleCase{"ExponentSignWithoutDigits", "1e+", '.', std::nullopt},
        DoubleCase{"ExponentWithFraction", "1e2.5", '.', std::nullopt},
        DoubleCase{"LeadingBlank", " 1", '.', std::nullopt},
        DoubleCase{"TrailingBlank", "1 ", '.', std::nullopt},
        DoubleCase{"ThousandsSeparator", "1,000.5", '.', std::nullopt},
        DoubleCase{"Hexadecimal", "0x10", '.', std::nullopt},
        DoubleCase{"Infinity", "inf", '.', std::nullopt},
        DoubleCase{"NotANumber", "nan", '.', std::nullopt},
        DoubleCase{"ClockTime", "10:30", '.', std::nullopt},
        DoubleCase{"TrailingLetter", "34x", '.', std::nullopt}),
    [](const testing::TestParamInfo<DoubleCase>& tested) { return std::string(tested.param.name); });

struct IntCase {
  const char* name;
  const char* text;
  std::optional<int32_t> expected;
};
void PrintTo(const IntCase& c, std::ostream* os) { *os << c.name; }

class ParseInt32Table : public testing::TestWithParam<IntCase> {};

TEST_P(ParseInt32Table, ReadsSignAndDigitsOnly) {
  const IntCase& c = GetParam();
  // Compares the optionals whole, so a refusal matches only nullopt and a parsed 0 can never pass
  // for one.
  EXPECT_EQ(ParseInt32(c.text), c.expected) << "text '" << c.text << "'";
}

// The limits are tested on both sides. -2147483648 must be read although its magnitude,
// 2147483648, does not fit an int32_t, so a parser that builds the positive number in 32 bits and
// negates it afterwards would fail here. An exponent is refused even where the value is whole, as
// in 1e3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseInt32Table,
    testing::Values(IntCase{"Plain", "100", 100}, IntCase{"Plus", "+5", 5},
                    IntCase{"Minus", "-7", -7}, IntCase{"Largest", "2147483647", 2147483647},
                    IntCase{"Smallest", "-2147483648", std::numeric_limits<int32_t>::min()},
                    IntCase{"AboveRange", "2147483648", std::nullopt},
                    IntCase{"BelowRange", "-2147483649", std::nullopt},
                    IntCase{"Empty", "", std::nullopt}, IntCase{"SignOnly", "+", std::nullopt},
                    IntCase{"TwoSigns", "+-5", std::nullopt},
                    IntCase{"Fraction", "1.5", std::nullopt},
                    IntCase{"Exponent", "1e3", std::nullopt},
                    IntCase{"LeadingBlank", " 1", std::nullopt},
                    IntCase{"TrailingLetter", "12a", std::nullopt},
                    IntCase{"Hexadecimal", "0x1F", std::nullopt}),
    [](const testing::TestParamInfo<IntCase>& tested) { return std::string(tested.param.name); });

struct FormatCase {
  const char* name;
  double value;
  char separator;
  const char* expected;
};
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class FormatGeneralTable : public testing::TestWithParam<FormatCase> {};

// Compares the text character by character, so a trailing zero, a plus sign or a differently
// padded exponent counts as a failure.
TEST_P(FormatGeneralTable, WritesTheShortestGeneralForm) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(FormatGeneral(c.value, c.separator), c.expected);
}

// The change to an exponent follows the number of digits kept: 1e14 has 15 digits before the point
// and is written out, 1e15 would need 16 and becomes 1e+15. At the small end 0.0001 is still plain
// and 0.00001 is not. Negative zero loses its sign, so a field never shows -0.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatGeneralTable,
    testing::Values(FormatCase{"Zero", 0.0, '.', "0"}, FormatCase{"NegativeZero", -0.0, '.', "0"},
                    FormatCase{"Integer", 250.0, '.', "250"},
                    FormatCase{"Fraction", 12.5, '.', "12.5"},
                    FormatCase{"CommaSeparator", 12.5, ',', "12,5"},
                    FormatCase{"Negative", -3.25, '.', "-3.25"},
                    // 0.2 * 93540 is 18708.000000000004 in binary; 15 digits hide the noise.
                    FormatCase{"RoundedToFifteenDigits", 0.2 * 93540.0, '.', "18708"},
                    FormatCase{"SumNoise", 0.1 + 0.2, '.', "0.3"},
                    FormatCase{"Third", 1.0 / 3.0, '.', "0.333333333333333"},
                    FormatCase{"LargestWithoutExponent", 1e14, '.', "100000000000000"},
                    FormatCase{"ExponentFromFifteenDigits", 1e15, '.', "1e+15"},
                    FormatCase{"SmallWithoutExponent", 0.0001, '.', "0.0001"},
                    FormatCase{"SmallWithExponent", 0.00001, '.', "1e-05"}),
    [](const testing::TestParamInfo<FormatCase>& tested) { return std::string(tested.param.name); });

// What the window writes into a field must read back as the value it meant, within the
// 15 digits the format keeps.
TEST(FormatGeneralRoundTrip, ReadsBackWithinFifteenDigits) {
  // Rounding to 15 significant digits moves a value by at most half a unit in the last digit, a
  // relative error of up to 5e-15 when the leading digits are near 1. The tolerance is twice that.
  // One third, for example, loses about 3.3e-16, a relative error of 1e-15.
  constexpr double kRelTol = 1e-14;
  // Text is written and read with the same separator. Mixing them would fail, since ParseDouble
  // refuses a point when the separator is a comma and the other way round.
  for (char separator : {'.', ','}) {
    for (double value : {0.2 * 93540.0, 1.0 / 3.0, -2.5e-7, 6.02214076e23, 200.0, 0.1}) {
      const std::string text = FormatGeneral(value, separator);
      const std::optional<double> back = ParseDouble(text, separator);
      ASSERT_TRUE(back.has_value()) << text;
      EXPECT_NEAR(*back, value, std::abs(value) * kRelTol) << text;
    }
  }
}

TEST(FormatInteger, WritesPlainDecimal) {
  EXPECT_EQ(FormatInteger(0), "0");
  EXPECT_EQ(FormatInteger(-42), "-42");
  EXPECT_EQ(FormatInteger(10000), "10000");
  // The smallest int64_t has no positive counterpart, so a formatter that negates first and then
  // writes digits would overflow on it.
  EXPECT_EQ(FormatInteger(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
}

}  // namespace
}  // namespace quilmar
