// The profile reader: which lines of a file become points, what a failed load leaves in
// the session, and the defaults a loaded profile suggests.
#include "core/profile_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/number_text.h"
#include "core/text_line_reader.h"
#include "session/tng_session.h"
#include "tests/support/allocation_failure.h"
#include "tests/support/fresh_session.h"
#include "tests/support/recording_message_sink.h"
#include "tests/support/scratch_dir.h"

namespace quilmar {
namespace {

using namespace std::string_literals;  // "..."s keeps NUL bytes in fixtures
using testing_support::ScratchDir;
using testing_support::FreshSession;
using Points = std::vector<std::pair<double, double>>;

// Compared character by character with both the outcome's message and the one shown to the user,
// so the wording here must follow the reader's exactly, spelling included.
constexpr char kTooManyMessage[] = "Error - Number of input point is greater then 10000";

// Keeps the messages beside the outcome, so that a test can check both what the reader returned
// and what it told the user, or that it stayed silent.
struct Loaded {
  ProfileLoadOutcome outcome;
  RecordingMessageSink messages;
};

// Loads into the session it is given and does not reset it, so a second call on one session shows
// what a load replaces and what it leaves. The defaults read the first column as distance and the
// second as CBA. No report is asked for; tests that need one call ReadProfile themselves.
Loaded Load(TngSession& s, const std::string& path, int32_t xColumn = 0, int32_t cbaColumn = 1,
            char separator = '.') {
  Loaded result{};
  result.outcome =
      ReadProfile(s.Profile(), s.Flags(), {path, xColumn, cbaColumn, separator}, result.messages);
  return result;
}

// Starts at 1 because entry 0 of both arrays is a filler and no point. It stops at the shorter
// array, which would hide arrays of unequal length, so the table test compares the sizes on its
// own.
Points PointsOf(const ProfileData& s) {
  Points points;
  for (std::size_t i = 1; i < s.ProfileX.size() && i < s.ProfileCba.size(); ++i) {
    points.emplace_back(s.ProfileX[i], s.ProfileCba[i]);
  }
  return points;
}

// A header and then count rows whose distances are 1, 2, 3 and so on. The largest distance loaded
// therefore tells how many rows were taken in.
std::string NumberRows(int count) {
  std::string text = "X CBA\n";
  for (int i = 1; i <= count; ++i) text += std::to_string(i) + " " + std::to_string(i % 7) + "\n";
  return text;
}

// ---------------------------------------------------------------------------------------
// Which lines become points.

struct ReadCase {
  const char* name;
  std::string content;
  int32_t xColumn;
  int32_t cbaColumn;
  char separator;
  Points expected;  // empty: the file yields no point
};
// Prints the case name alone; the default print would dump file contents that may hold NUL and
// control bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadProfileTable : public testing::TestWithParam<ReadCase> {};

// Checks the whole state that a load leaves, not just the points: the filler entries, the count,
// the limits and the outcome all have to agree with the expected list.
TEST_P(ReadProfileTable, KeepsExactlyTheDataLinesInFileOrder) {
  const ReadCase& c = GetParam();
  ScratchDir dir;
  auto session = FreshSession();
  TngSession& s = *session;
  const Loaded loaded = Load(s, dir.Write("profile.txt", c.content), c.xColumn, c.cbaColumn,
                             c.separator);
  EXPECT_EQ(PointsOf(s), c.expected);
  ASSERT_EQ(s.ProfileX.size(), s.ProfileCba.size());
  EXPECT_EQ(s.ProfileX.front(), 0.0);
  EXPECT_EQ(s.ProfileCba.front(), 0.0);
  EXPECT_TRUE(loaded.messages.entries.empty()) << "lines that are not data never cause a message";
  // With no point the limits keep the values a search for a minimum and a maximum starts from,
  // 1e38 and -1e38, so XMin is above XMax. Code that uses the limits has to look at PointCount
  // first.
  if (c.expected.empty()) {
    EXPECT_EQ(loaded.outcome.kind, ProfileLoadKind::NoDataLine);
    EXPECT_EQ(s.PointCount, 0);
    EXPECT_EQ(s.XMin, 1e38);
    EXPECT_EQ(s.XMax, -1e38);
  } else {
    EXPECT_EQ(loaded.outcome.kind, ProfileLoadKind::Loaded);
    EXPECT_EQ(s.PointCount, static_cast<int32_t>(c.expected.size()));
    // The expected limits are searched over all points and not taken from the two ends, so the
    // check does not lean on the order of the rows.
    double lo = c.expected.front().first, hi = lo;
    for (const auto& [x, cba] : c.expected) {
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
    EXPECT_EQ(s.XMin, lo);
    EXPECT_EQ(s.XMax, hi);
    EXPECT_TRUE(s.ProfileBuffersAllocated);
  }
}

// 250 blanks place what follows them across character 253. In the case that begins with them, the
// digits of 234 stand at positions 253 to 255, so a cut after 253 characters would leave 1 and 2
// on one line and 34 and 5 on the next.
const std::string kSpaces250(250, ' ');

// The pair of cases on "12 34x" shows two stages at work. The letter is the very last character of
// the file, which the test for non-data lines does not look at, so the line goes on to the field
// parser. There 34x is no number, which matters when the second column is read, and not when the
// first column serves for both values.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadProfileTable,
    testing::Values(
        ReadCase{"HeaderCommentAndEmptyLinesSkipped",
                 "X CBA\n// line 2\n\n\n100 5\n200 6.5\n", 0, 1, '.', {{100, 5}, {200, 6.5}}},
        ReadCase{"CommaDecimalsWithPointSeparator", "100,5 2,25\n", 0, 1, '.', {{100.5, 2.25}}},
        ReadCase{"PointDecimalsWithCommaSeparator", "100.5 2.25\n", 0, 1, ',', {{100.5, 2.25}}},
        ReadCase{"ColumnsAandC", "1 2 3\n1 2\n", 0, 2, '.', {{1, 3}}},
        ReadCase{"SingleNumberSkippedEvenForAandA", "5\n1 2\n", 0, 0, '.', {{1, 1}}},
        ReadCase{"Exponent", "2E-1 -4\n1e3 5\n", 0, 1, '.', {{0.2, -4}, {1000, 5}}},
        ReadCase{"Signs", "-5 +3\n", 0, 1, '.', {{-5, 3}}},
        ReadCase{"ClockTimeInAnUnreadColumn", "10:30 5 7\n", 1, 2, '.', {{5, 7}}},
        ReadCase{"ClockTimeInAReadColumn", "10:30 5 7\n", 0, 1, '.', {}},
        ReadCase{"CharactersNoNumberRowHolds",
                 "1 2 X\n1' 2\n1 2 #\n1;2 3\n1 2\xE9\n1 2\x7F\n1\x01 2\n7 8\n", 0, 1, '.', {{7, 8}}},
        ReadCase{"QuoteAnywhere", "1 2 \"\n\"a\" 3 4\n5 6\n", 0, 1, '.', {{5, 6}}},
        ReadCase{"CommentAndControlFirstCharacter", "/1 2\n\x01 1 2\n\x7F 3 4\n 9 10\n", 0, 1, '.',
                 {{9, 10}}},
        ReadCase{"TabsBackspacesAndSpaceRuns", "1\t2\n3\b4\n  5   6  \n", 0, 1, '.',
                 {{1, 2}, {3, 4}, {5, 6}}},
        ReadCase{"LastLineWithoutLineFeedLettersAandB", "12 34x", 0, 1, '.', {}},
        ReadCase{"LastLineWithoutLineFeedLettersAandA", "12 34x", 0, 0, '.', {{12, 12}}},
        ReadCase{"CrLfLineEnds", "X CBA\r\n1 2\r\n3 4\r\n5 6", 0, 1, '.', {{1, 2}, {3, 4}, {5, 6}}},
        // CR, LF and CRLF each end a line, also mixed in one file.
        ReadCase{"CarriageReturnLineEnds", "X CBA\r1 2\r3 4\r5 6", 0, 1, '.',
                 {{1, 2}, {3, 4}, {5, 6}}},
        ReadCase{"MixedLineEnds", "1 2\r3 4\n5 6\r\n\r\n7 8\n", 0, 1, '.',
                 {{1, 2}, {3, 4}, {5, 6}, {7, 8}}},
        ReadCase{"LoneCarriageReturnIsNoFieldBreak", "1 2\r3 4\n", 0, 3, '.', {}},
        // A byte-order mark before the first line is no part of it; anywhere else, or cut
        // short, its bytes are text like any other above 127.
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBF" "1 2\n3 4\n", 0, 1, '.', {{1, 2}, {3, 4}}},
        ReadCase{"ByteOrderMarkBeforeHeader", "\xEF\xBB\xBFX CBA\r\n1 2\r\n", 0, 1, '.', {{1, 2}}},
        ReadCase{"ByteOrderMarkCutShort", "\xEF\xBB" "1 2\n3 4\n", 0, 1, '.', {{3, 4}}},
        ReadCase{"ByteOrderMarkOnALaterLine", "1 2\n\xEF\xBB\xBF" "3 4\n", 0, 1, '.', {{1, 2}}},
        ReadCase{"UnevenRisingX", "100 1\n150 2\n400 3\n", 0, 1, '.',
                 {{100, 1}, {150, 2}, {400, 3}}},
        ReadCase{"ColumnBeyondTheFields", "1 2\n3 4\n", 0, 25, '.', {}},
        ReadCase{"DistanceColumnNotSelected", "1 2\n3 4\n", -1, 1, '.', {}},
        ReadCase{"CbaColumnNotSelected", "1 2\n3 4\n", 0, -1, '.', {}},
        ReadCase{"EmptyFile", "", 0, 1, '.', {}},
        ReadCase{"OnlyLineFeeds", "\n\n\n", 0, 1, '.', {}},
        // The line ends at a NUL; what follows it up to the line feed is not read.
        ReadCase{"NulEndsTheLine", "1 2\0xyz\"#\n\0 3 4\n5 6\n"s, 0, 1, '.', {{1, 2}, {5, 6}}},
        ReadCase{"BinaryBytes",
                 [] {
                   std::string bytes;
                   // Four rounds of all 256 byte values. Digits do occur in them, but on lines
                   // that also hold control characters and letters, so no line may become a point.
                   // The line ends among the bytes split the data as well.
                   for (int round = 0; round < 4; ++round) {
                     for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
                   }
                   return bytes;
                 }(),
                 0, 1, '.', {}},
        // A long line is one line, whatever its length: its fourth field is 40.
        ReadCase{"LineOf300Characters", "10 20" + std::string(248, ' ') + "30 40" +
                                            std::string(41, ' ') + "\n",
                 0, 3, '.', {{10, 40}}},
        ReadCase{"NumberAcrossTheOldBufferEnd", kSpaces250 + "1 234 5\n", 0, 1, '.', {{1, 234}}},
        // Where an old line buffer of 253 characters would have left the line feed alone as
        // a line of its own.
        ReadCase{"LineFeedBeyondTheOldBuffer", "7 8" + kSpaces250 + "\n9 10\n", 0, 1, '.',
                 {{7, 8}, {9, 10}}}),
    [](const testing::TestParamInfo<ReadCase>& tested) { return std::string(tested.param.name); });

// ---------------------------------------------------------------------------------------
// The two line tests on their own.

struct LineCase {
  // One line handed to IsNonDataLine directly, without a file. True in nonData means that the line
  // is to be skipped.
  const char* name;
  std::string line;
  char separator;
  bool nonData;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class IsNonDataLineTable : public testing::TestWithParam<LineCase> {};

// The last character is left out of the test because it is normally the line feed. The price shows
// in the table: "12 34x" passes, while the same text with a line feed behind it is refused.
TEST_P(IsNonDataLineTable, LooksAtAllButTheLastCharacter) {
  const LineCase& c = GetParam();
  EXPECT_EQ(IsNonDataLine(c.line, c.separator), c.nonData);
}

// The function alone accepts only the user's decimal mark, whereas ReadProfile takes both marks
// under either setting, as the table of files shows. A caller that uses this function directly has
// to deal with the other mark itself. A NUL, CR or LF ends the test, so a letter behind one is not
// seen.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsNonDataLineTable,
    testing::Values(LineCase{"NumberRow", "1 -2.5E+3\n", '.', false},
                    LineCase{"ColonPasses", "10:30 5\n", '.', false},
                    LineCase{"LastCharacterNotLookedAt", "12 34x", '.', false},
                    LineCase{"LetterBeforeLineFeed", "12 34x\n", '.', true},
                    LineCase{"SemicolonIsBelowZero", "1;2\n", '.', true},
                    LineCase{"ForeignDecimalMark", "1,5 2\n", '.', true},
                    LineCase{"UserDecimalMark", "1,5 2\n", ',', false},
                    LineCase{"PointWhenUserUsesComma", "1.5 2\n", ',', true},
                    LineCase{"HighByte", "1 \xB0 2\n", '.', true},
                    LineCase{"ControlCharacter", "1\x02 2\n", '.', true},
                    LineCase{"NulEndsTheTest", "1 2\0X\n"s, '.', false},
                    LineCase{"CarriageReturnEndsTheTest", "1 2\rX\n", '.', false},
                    LineCase{"LineFeedEndsTheTest", "1\nX\n", '.', false},
                    LineCase{"Empty", "", '.', false},
                    LineCase{"SingleLetter", "X", '.', false}),
    [](const testing::TestParamInfo<LineCase>& tested) { return std::string(tested.param.name); });

// x and cba are compared only when gives is true; in the refused rows their zeros carry no
// meaning.
struct FieldCase {
  const char* name;
  std::string line;
  int32_t xColumn;
  int32_t cbaColumn;
  bool gives;
  double x;
  double cba;
};
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class ParseDataLineTable : public testing::TestWithParam<FieldCase> {};

TEST_P(ParseDataLineTable, GivesBothChosenFieldsOrNothing) {
  const FieldCase& c = GetParam();
  // No case expects -99, so a parser that reports success without writing one of the two values is
  // caught by the comparison below.
  double x = -99.0;
  double cba = -99.0;
  ASSERT_EQ(ParseDataLine(c.line, c.xColumn, c.cbaColumn, '.', x, cba), c.gives);
  if (c.gives) {
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(cba, c.cba);
  }
}

// A line needs at least two fields even if one column serves for both values, hence the refusal of
// a lone 1. Column -1 stands for none chosen. The index 2147483647 must simply be missing: adding
// 1 to it in 32 bits would overflow. A tab does not separate fields at this level, though it does
// in a file read by ReadProfile.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseDataLineTable,
    testing::Values(FieldCase{"TwoFields", "1 2\n", 0, 1, true, 1, 2},
                    FieldCase{"SwappedColumns", "1 2\n", 1, 0, true, 2, 1},
                    FieldCase{"SpaceRunsAndLineEnd", "   1    2   \r\n", 0, 1, true, 1, 2},
                    FieldCase{"SameColumnTwice", "1 2\n", 1, 1, true, 2, 2},
                    FieldCase{"OneFieldEvenForSameColumn", "1\n", 0, 0, false, 0, 0},
                    FieldCase{"ThirdColumn", "1 2 3", 0, 2, true, 1, 3},
                    FieldCase{"MissingColumn", "1 2", 0, 2, false, 0, 0},
                    FieldCase{"LastLetter", "1 2", 0, 25, false, 0, 0},
                    FieldCase{"HugeIndex", "1 2", 0, 2147483647, false, 0, 0},
                    FieldCase{"NoColumn", "1 2", -1, 1, false, 0, 0},
                    FieldCase{"NotANumber", "1 abc", 0, 1, false, 0, 0},
                    FieldCase{"UnreadFieldNeedNotBeANumber", "1 abc 3", 0, 2, true, 1, 3},
                    FieldCase{"TabIsNoBreakHere", "1\t2 3", 0, 1, false, 0, 0},
                    FieldCase{"NulEndsTheLine", "1\0 2"s, 0, 1, false, 0, 0}),
    [](const testing::TestParamInfo<FieldCase>& tested) { return std::string(tested.param.name); });

// ---------------------------------------------------------------------------------------
// The point limit.

TEST(ReadProfileLimit, ExactlyMaxPointsLoads) {
  ScratchDir dir;
  auto session = FreshSession();
  TngSession& s = *session;
  // The file has 10001 lines, as the header comes on top of the 10000 rows. Only points count
  // towards the limit.
  const Loaded loaded = Load(s, dir.Write("full.txt", NumberRows(10000)));
  EXPECT_EQ(loaded.outcome.kind, ProfileLoadKind::Loaded);
  EXPECT_EQ(s.PointCount, 10000);
  EXPECT_EQ(s.XMin, 1.0);
  EXPECT_EQ(s.XMax, 10000.0);
  EXPECT_TRUE(loaded.messages.entries.empty());
}

TEST(ReadProfileLimit, OneMoreIsRefusedWithItsMessage) {
  ScratchDir dir;
  auto session = FreshSession();
  TngSession& s = *session;
  // Row 10002 is there to show where reading stops. If the reader went on after the first point
  // too many, XMax would be 10002 and not 10001, and the arrays would hold 10003 entries.
  const Loaded loaded = Load(s, dir.Write("over.txt", NumberRows(10001) + "10002 1\n"));
  EXPECT_EQ(loaded.outcome.kind, ProfileLoadKind::TooManyPoints);
  EXPECT_EQ(loaded.outcome.message, kTooManyMessage);
  ASSERT_EQ(loaded.messages.entries.size(), 1u);
  EXPECT_EQ(loaded.messages.entries[0].text, kTooManyMessage);
  EXPECT_EQ(loaded.messages.entries[0].caption, "");
  // Reading stops at the first point beyond the limit, which is kept.
  EXPECT_EQ(s.ProfileX.size(), 10002u);
  EXPECT_EQ(s.ProfileCba.size(), 10002u);
  EXPECT_EQ(s.XMax, 10001.0);
  // The arrays still hold points here, but the count is 0 and the buffers are marked as not
  // allocated. The count, and not the length of the arrays, tells whether the session has a
  // profile.
  EXPECT_EQ(s.PointCount, 0);
  EXPECT_FALSE(s.ProfileBuffersAllocated);
}

// ---------------------------------------------------------------------------------------
// What each outcome leaves in a session that already holds a profile.

class ReadProfileAfterEarlierLoad : public testing::Test {
 protected:
  // Every test of this fixture starts from three points at 0, 10 and 20, loaded from columns 0 and
  // 1. ASSERT stops a test whose starting point is not there.
  void SetUp() override {
    const Loaded first = Load(s, dir.Write("first.txt", "0 1\n10 2\n20 3\n"));
    ASSERT_EQ(first.outcome.kind, ProfileLoadKind::Loaded);
    // Set by hand, as no sweep runs here. It lets each test see whether a load withdrew the
    // results or left them standing.
    s.ResultsReady = true;  // as a finished sweep would leave it
  }
  ScratchDir dir;
  // Must stay above s: members are initialised in the order of their declaration, and s is bound
  // to the object this pointer owns.
  std::unique_ptr<TngSession> session = FreshSession();
  TngSession& s = *session;
};

// The second file is shorter than the first on purpose, so a point left over from the earlier load
// would show up in the comparison.
TEST_F(ReadProfileAfterEarlierLoad, SecondLoadReplacesPointsAndArrays) {
  const Loaded second = Load(s, dir.Write("second.txt", "5 50\n6 60\n"));
  EXPECT_EQ(second.outcome.kind, ProfileLoadKind::Loaded);
  EXPECT_EQ(PointsOf(s), (Points{{5, 50}, {6, 60}}));
  EXPECT_EQ(s.PointCount, 2);
  // The series arrays follow the profile with two entries more than it has points: 4 for these two
  // points, 5 for the three loaded before. DepthLevels has 10001 entries whatever the count.
  EXPECT_EQ(s.SeriesA.size(), 4u);
  EXPECT_EQ(s.DepthLevels.size(), 10001u);
  // Results belong to the points they were computed from, so a new profile withdraws them.
  EXPECT_FALSE(s.ResultsReady);
  EXPECT_EQ(s.ProfilePath, dir.PathOf("second.txt"));
}

struct UnopenableCase {
  const char* name;
  // Called inside the test, because the scratch folder does not exist yet when the table is built.
  // It is a plain function pointer, so the lambdas in the table cannot capture anything.
  std::string (*makePath)(const ScratchDir&);
  bool needsNonRoot;
  int error;           // the errno the outcome carries, 0 for none
  const char* reason;  // its text
};
void PrintTo(const UnopenableCase& c, std::ostream* os) { *os << c.name; }

// Takes the parameter through WithParamInterface because the fixture already derives from
// testing::Test. TestWithParam would bring in that base class a second time.
class ReadProfileUnopenable : public ReadProfileAfterEarlierLoad,
                              public testing::WithParamInterface<UnopenableCase> {};

// A file that cannot be opened must leave the earlier profile, its arrays and its results usable,
// and no message may reach the sink. The reason is found in the outcome only.
TEST_P(ReadProfileUnopenable, KeepsTheEarlierProfileSilently) {
  const UnopenableCase& c = GetParam();
  // Permission bits do not stop root, so the case of the locked file would load and fail the test.
  // It has to be skipped before the path is made and read.
  if (c.needsNonRoot && ::geteuid() == 0) GTEST_SKIP() << "root reads any file";
  const std::string path = c.makePath(dir);
  // Columns 2 and 3 differ from the 0 and 1 of the first load. Only so can the checks below show
  // that the column choice is stored even though the open fails.
  const Loaded failed = Load(s, path, 2, 3);
  EXPECT_EQ(failed.outcome.kind, ProfileLoadKind::OpenFailed);
  EXPECT_EQ(failed.outcome.reason.error, c.error);
  EXPECT_EQ(failed.outcome.reason.text, c.reason);
  EXPECT_TRUE(failed.outcome.message.empty());
  EXPECT_TRUE(failed.messages.entries.empty());
  EXPECT_EQ(PointsOf(s), (Points{{0, 1}, {10, 2}, {20, 3}}));
  EXPECT_EQ(s.PointCount, 3);
  EXPECT_TRUE(s.ResultsReady);
  EXPECT_TRUE(s.ProfileBuffersAllocated);
  EXPECT_EQ(s.SeriesA.size(), 5u);
  EXPECT_EQ(s.XMin, 0.0);
  EXPECT_EQ(s.XMax, 20.0);
  // What the load took from the window is new.
  EXPECT_EQ(s.XColumnIndex, 2);
  EXPECT_EQ(s.CbaColumnIndex, 3);
  // The empty path is left out, so this test says nothing about what ProfilePath holds after it.
  // Every other path must be stored although nothing was loaded from it.
  if (!path.empty()) {
    EXPECT_EQ(s.ProfilePath, path);
  }
}

// An error of 0 marks a refusal that rests on the kind of file and not on a failed system call;
// its text is then the reader's own. The other texts are those the system gives for the errno
// value beside them.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadProfileUnopenable,
    testing::Values(
        UnopenableCase{"MissingFile", [](const ScratchDir& d) { return d.PathOf("absent.txt"); },
                       false, ENOENT, "No such file or directory"},
        UnopenableCase{"Directory", [](const ScratchDir& d) { return d.root().string(); }, false,
                       EISDIR, "Is a directory"},
        UnopenableCase{"EmptyPath", [](const ScratchDir&) { return std::string(); }, false, ENOENT,
                       "No such file or directory"},
        // Without a writer a FIFO blocks the open for ever; /dev/zero never ends.
        UnopenableCase{"Fifo",
                       [](const ScratchDir& d) {
                         // Nothing ever opens the other end of this pipe, so a reader that opens
                         // it without checking the kind of file first would hang the test run
                         // instead of failing it.
                         const std::string path = d.PathOf("pipe");
                         ::mkfifo(path.c_str(), 0600);
                         return path;
                       },
                       false, 0, "not a regular file"},
        UnopenableCase{"EndlessDevice", [](const ScratchDir&) { return std::string("/dev/zero"); },
                       false, 0, "not a regular file"},
        UnopenableCase{"Unreadable",
                       [](const ScratchDir& d) {
                         // Written while it is still accessible and locked afterwards, so the file
                         // has readable content and the permission is the only obstacle.
                         const std::string path = d.Write("locked.txt", "1 2\n");
                         ::chmod(path.c_str(), 0);
                         return path;
                       },
                       true, EACCES, "Permission denied"}),
    [](const testing::TestParamInfo<UnopenableCase>& tested) {
      return std::string(tested.param.name);
    });

// Unlike a failed open, a file that opens but holds no number row does replace the profile: the
// earlier points and results are gone. The arrays are not resized, so SeriesA keeps the 5 entries
// that belonged to the three earlier points.
TEST_F(ReadProfileAfterEarlierLoad, NoDataLineEmptiesTheProfileButKeepsTheArrays) {
  const Loaded failed = Load(s, dir.Write("words.txt", "X CBA\nno numbers here\n"));
  EXPECT_EQ(failed.outcome.kind, ProfileLoadKind::NoDataLine);
  EXPECT_TRUE(failed.messages.entries.empty());
  EXPECT_EQ(s.ProfileX, std::vector<double>{0.0});
  EXPECT_EQ(s.ProfileCba, std::vector<double>{0.0});
  EXPECT_EQ(s.PointCount, 0);
  EXPECT_FALSE(s.ResultsReady);
  EXPECT_TRUE(s.ProfileBuffersAllocated);
  EXPECT_EQ(s.SeriesA.size(), 5u);
}

// The points are read before the arrays are allocated, so a failed allocation leaves the new
// profile with its count but without arrays. Code that is about to use the arrays must look at
// ProfileBuffersAllocated, since PointCount alone would mislead it.
TEST_F(ReadProfileAfterEarlierLoad, FailedAllocationKeepsTheCountAndNoArrays) {
  const std::string path = dir.Write("small.txt", "1 2\n3 4\n");
  Loaded failed{};
  {
    // Only DepthLevels (10001 doubles) is this large.
    testing_support::FailNextLargeAllocation failure(80000);
    // 10001 doubles take 80008 bytes, just over the threshold of 80000. The file is written before
    // the block, and the inner scope limits the failure to this one load. Asking fired() proves
    // that the outcome comes from the forced failure.
    failed.outcome = ReadProfile(s.Profile(), s.Flags(), {path, 0, 1, '.'}, failed.messages);
    EXPECT_TRUE(failure.fired());
  }
  EXPECT_EQ(failed.outcome.kind, ProfileLoadKind::OutOfMemory);
  EXPECT_EQ(failed.outcome.message, "Error - low free memory for data");
  ASSERT_EQ(failed.messages.entries.size(), 1u);
  EXPECT_EQ(failed.messages.entries[0].text, "Error - low free memory for data");
  EXPECT_EQ(s.PointCount, 2);
  EXPECT_EQ(PointsOf(s), (Points{{1, 2}, {3, 4}}));
  EXPECT_FALSE(s.ProfileBuffersAllocated);
  EXPECT_TRUE(s.SeriesA.empty());
  EXPECT_FALSE(s.ResultsReady);
}

// ---------------------------------------------------------------------------------------
// Defaults that follow from a loaded profile.

struct DefaultsCase {
  // The first three values describe a profile, the last three are the field texts expected for it,
  // written with the given separator.
  const char* name;
  int32_t pointCount;
  double xMin;
  double xMax;
  char separator;
  const char* endDepth;
  const char* lastN;
  const char* step;
};
void PrintTo(const DefaultsCase& c, std::ostream* os) { *os << c.name; }

class DefaultsTable : public testing::TestWithParam<DefaultsCase> {};

TEST_P(DefaultsTable, FollowFromLengthAndPointCount) {
  const DefaultsCase& c = GetParam();
  auto session = FreshSession();
  TngSession& s = *session;
  // The three fields are set directly and no file is loaded, which allows odd shapes such as a
  // single point or a profile that starts at -50.
  s.PointCount = c.pointCount;
  s.XMin = c.xMin;
  s.XMax = c.xMax;
  const ProfileDefaults d = DefaultsForProfile(s, c.separator);
  EXPECT_EQ(d.endDepthText, c.endDepth);
  EXPECT_EQ(d.lastNText, c.lastN);
  EXPECT_EQ(d.stepText, c.step);
  // The end depth field must read back, with the same separator, as a fifth of the length.
  constexpr double kEndDepthRelTol = 1e-14;
  const std::optional<double> back = ParseDouble(d.endDepthText, c.separator);
  ASSERT_TRUE(back.has_value()) << d.endDepthText;
  const double fifth = 0.2 * (c.xMax - c.xMin);
  // The tolerance scales with the value, so for a profile of length 0 it is 0 and the text has to
  // read back as exactly 0.
  EXPECT_NEAR(*back, fifth, std::abs(fifth) * kEndDepthRelTol);
}

// The end depth is a fifth of the length: from -50 to 12.5 is 62.5, which gives 12,5. The last N
// is one less than the point count. The steps fit a hundredth of that N, rounded and held at 1 or
// above: 249 gives 2, 150 gives 2, 9 gives 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultsTable,
    testing::Values(DefaultsCase{"Points101", 101, 0, 1000, '.', "200", "100", "1"},
                    DefaultsCase{"Points250", 250, 0, 2490, '.', "498", "249", "2"},
                    DefaultsCase{"Points1000", 1000, 100, 93640, '.', "18708", "999", "10"},
                    DefaultsCase{"Points10", 10, -50, 12.5, ',', "12,5", "9", "1"},
                    DefaultsCase{"OnePoint", 1, 7, 7, '.', "0", "0", "1"},
                    DefaultsCase{"Points151", 151, 0, 1, '.', "0.2", "150", "2"},
                    DefaultsCase{"Points10000", 10000, 0, 1e5, '.', "20000", "9999", "100"}),
    [](const testing::TestParamInfo<DefaultsCase>& tested) { return std::string(tested.param.name); });

// A measured profile, once plain and once behind comments, a header, tabs and decimal
// commas: both layouts and both user separators must give the same 570 points.
TEST(ReadProfileMeasured, MessyLayoutGivesTheSamePoints) {
  const std::string folder = std::string(QUILMAR_SOURCE_DIR) + "/tests/data/real/";
  auto plainSession = FreshSession();
  TngSession& plain = *plainSession;
  // This load is the reference for all the others. Its own count and limits are checked first, so
  // that the comparisons below cannot agree on a wrong profile.
  ASSERT_EQ(Load(plain, folder + "clvf_ns_e520_band6km.txt").outcome.kind, ProfileLoadKind::Loaded);
  EXPECT_EQ(plain.PointCount, 570);
  EXPECT_EQ(plain.XMin, 0.0);
  EXPECT_EQ(plain.XMax, 93540.0);
  EXPECT_EQ(DefaultsForProfile(plain, '.').endDepthText, "18708");
  // The plain file is read again as well, since with a comma as the user's separator it takes a
  // different way through the reader. The values must be equal to the last bit, not just close.
  for (const char* name : {"clvf_ns_e520_band6km.txt", "clvf_ns_e520_band6km_messy.txt"}) {
    for (char separator : {'.', ','}) {
      auto otherSession = FreshSession();
      TngSession& other = *otherSession;
      ASSERT_EQ(Load(other, folder + name, 0, 1, separator).outcome.kind, ProfileLoadKind::Loaded)
          << name << " with separator " << separator;
      EXPECT_EQ(other.ProfileX, plain.ProfileX) << name << " with separator " << separator;
      EXPECT_EQ(other.ProfileCba, plain.ProfileCba) << name << " with separator " << separator;
    }
  }
}

// ---------------------------------------------------------------------------------------
// The order of the distances: rising or falling all the way, or refused.

struct OrderCase {
  const char* name;
  std::string content;
  Points expected;      // as loaded; empty when refused
  const char* message;  // the refusal, or nullptr
  bool reversed;
  // Counts neighbouring points at the same distance, not groups of them: three readings at one
  // station make 2 pairs.
  int64_t equalPairs;
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class ProfileOrder : public testing::TestWithParam<OrderCase> {};

// The request names only the path and leaves columns, separator and delimiter at their defaults.
// The report is passed in because the reversal shows nowhere else: it is no error and causes no
// message.
TEST_P(ProfileOrder, FallingIsTurnedRoundAndShuffledIsRefusedByLine) {
  const OrderCase& c = GetParam();
  ScratchDir dir;
  auto session = FreshSession();
  TngSession& s = *session;
  ProfileReadReport report;
  RecordingMessageSink messages;
  const ProfileLoadOutcome outcome =
      ReadProfile(s.Profile(), s.Flags(), {dir.Write("profile.txt", c.content)}, messages, &report);
  // A refused file leaves just the filler entry in each array. That differs from a file with too
  // many points, where the points read so far stay in the arrays. The report is not examined after
  // a refusal.
  if (c.message != nullptr) {
    EXPECT_EQ(outcome.kind, ProfileLoadKind::OutOfOrder);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].text, c.message);
    // The profile is not taken.
    EXPECT_EQ(s.PointCount, 0);
    EXPECT_EQ(s.ProfileX.size(), 1u);
    EXPECT_EQ(s.ProfileCba.size(), 1u);
    return;
  }
  ASSERT_EQ(outcome.kind, ProfileLoadKind::Loaded);
  EXPECT_TRUE(messages.entries.empty());
  EXPECT_EQ(PointsOf(s), c.expected);
  EXPECT_EQ(report.reversed, c.reversed);
  EXPECT_EQ(report.equalDistancePairs, c.equalPairs);
  // Here the ends of the list can serve as limits, because an accepted profile never falls,
  // whichever way the file ran.
  EXPECT_EQ(s.XMin, c.expected.front().first);
  EXPECT_EQ(s.XMax, c.expected.back().first);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileOrder,
    testing::Values(
        OrderCase{"Rising", "0 1\n10 2\n20 3\n", {{0, 1}, {10, 2}, {20, 3}}, nullptr, false, 0},
        OrderCase{"Falling", "X CBA\n30 1\n20 2\n10 3\n", {{10, 3}, {20, 2}, {30, 1}}, nullptr,
                  true, 0},
        // Repeated readings at one station stay, in turned-round order.
        OrderCase{"FallingWithRepeatedReadings", "30 1\n20 2\n20 5\n10 3\n",
                  {{10, 3}, {20, 5}, {20, 2}, {30, 1}}, nullptr, true, 1},
        OrderCase{"EqualFirstThenFalling", "5 1\n5 2\n3 3\n", {{3, 3}, {5, 2}, {5, 1}}, nullptr,
                  true, 1},
        OrderCase{"AllAtOneDistance", "5 1\n5 2\n5 3\n", {{5, 1}, {5, 2}, {5, 3}}, nullptr, false,
                  2},
        // The line named is the file's, header and blank lines counted.
        OrderCase{"StationsShuffled", "X CBA\n\n0 1\n10 2\n5 3\n20 4\n", {},
                  "Error - distances out of order at line 5: 5 after 10", false, 0},
        OrderCase{"SecondLineAppended", "0 1\n10 2\n20.5 3\n0 4\n10 5\n", {},
                  "Error - distances out of order at line 4: 0 after 20.5", false, 0},
        OrderCase{"FallingThenRising", "30 1\n20 2\n20 2\n25 3\n", {},
                  "Error - distances out of order at line 4: 25 after 20", false, 0}),
    [](const testing::TestParamInfo<OrderCase>& tested) { return std::string(tested.param.name); });

// The file is read with a comma as decimal mark, and the two distances in the message must be
// written with it too, so that the user finds them in the file as shown.
TEST(ProfileOrder, MessageUsesTheUsersDecimalSeparator) {
  ScratchDir dir;
  auto session = FreshSession();
  RecordingMessageSink messages;
  EXPECT_EQ(ReadProfile(session->Profile(), session->Flags(),
                        {dir.Write("p.txt", "0 1\n10,5 2\n2,5 3\n"), 0, 1, ','}, messages)
                .kind,
            ProfileLoadKind::OutOfOrder);
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].text, "Error - distances out of order at line 3: 2,5 after 10,5");
}

// ---------------------------------------------------------------------------------------
// What the reader says it did.

TEST(ProfileReadReport, CountsEverySkippedLineByItsReason) {
  ScratchDir dir;
  auto session = FreshSession();
  ProfileReadReport report;
  RecordingMessageSink messages;
  // Twelve lines: one comment, two of text, three blank, one short of a column, two out of range
  // and three points. Every line falls under exactly one reason, so the counts have to add up to
  // the total. A value too large skips its line, whereas one too small to hold becomes 0 and keeps
  // it.
  const std::string content =
      "/ survey line 7\n"       // comment
      "X CBA\n"                 // text
      "\n   \n\t\n"             // three blank
      "0 1\n"
      "10 2 3\n"                // extra fields are fine
      "5\n"                     // a column missing
      "20 1e999\n"              // beyond the range of a double
      "1e400 5\n"               // the same in the distance
      "30 \"x\"\n"              // text
      "30 1e-999\n";            // too small to hold reads as zero: a point
  ASSERT_EQ(ReadProfile(session->Profile(), session->Flags(), {dir.Write("p.txt", content)},
                        messages, &report)
                .kind,
            ProfileLoadKind::Loaded);
  EXPECT_EQ(report.lines, 12);
  EXPECT_EQ(report.points, 3);
  EXPECT_EQ(report.commentLines, 1);
  EXPECT_EQ(report.textLines, 2);
  EXPECT_EQ(report.blankLines, 3);
  EXPECT_EQ(report.missingColumnLines, 1);
  EXPECT_EQ(report.outOfRangeLines, 2);
  EXPECT_EQ(PointsOf(*session), (Points{{0, 1}, {10, 2}, {30, 0}}));
}

TEST(ProfileReadReport, OverlongLineIsRefusedByNumberNotSplit) {
  ScratchDir dir;
  auto session = FreshSession();
  RecordingMessageSink messages;
  // The blanks alone fill the limit and the three characters after them exceed it. A reader that
  // cut the line there would see "5 6" as a line of its own and make a point of it. The good lines
  // around it do not save the file: no point is kept, not even the first.
  const std::string content = "0 1\n" + std::string(kMaxLineLength, ' ') + "5 6\n7 8\n";
  EXPECT_EQ(
      ReadProfile(session->Profile(), session->Flags(), {dir.Write("p.txt", content)}, messages)
          .kind,
      ProfileLoadKind::LineTooLong);
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].text, "Error - line 2 is longer than 1048576 characters");
  EXPECT_EQ(session->PointCount, 0);
  EXPECT_EQ(session->ProfileX.size(), 1u);
  // Exactly at the limit the line is still read.
  const std::string longest = "0 1\n" + std::string(kMaxLineLength - 4, ' ') + "5 6\n";
  EXPECT_EQ(
      ReadProfile(session->Profile(), session->Flags(), {dir.Write("q.txt", longest)}, messages)
          .kind,
      ProfileLoadKind::Loaded);
  EXPECT_EQ(PointsOf(*session), (Points{{0, 1}, {5, 6}}));
}

// ---------------------------------------------------------------------------------------
// Spreadsheet exports, read with a chosen delimiter.

struct DelimitedCase {
  // An empty expected list means that the file must be reported as having no data line.
  const char* name;
  FieldDelimiter delimiter;
  std::string content;
  int32_t xColumn;
  int32_t cbaColumn;
  Points expected;
};
void PrintTo(const DelimitedCase& c, std::ostream* os) { *os << c.name; }

class DelimitedProfile : public testing::TestWithParam<DelimitedCase> {};

TEST_P(DelimitedProfile, ReadsTheChosenColumnsWhateverTheOthersHold) {
  const DelimitedCase& c = GetParam();
  ScratchDir dir;
  auto session = FreshSession();
  RecordingMessageSink messages;
  // The decimal separator is a comma in every case, also where the comma separates the fields. The
  // delimiter has to win there: 0,1,5 gives the fields 0, 1 and 5, not a CBA of 1.5. It is set on
  // its own line because the braces fill only the first four members.
  ProfileReadRequest request{dir.Write("p.csv", c.content), c.xColumn, c.cbaColumn, ','};
  request.delimiter = c.delimiter;
  const ProfileLoadOutcome outcome =
      ReadProfile(session->Profile(), session->Flags(), request, messages);
  EXPECT_EQ(PointsOf(*session), c.expected);
  EXPECT_EQ(outcome.kind, c.expected.empty() ? ProfileLoadKind::NoDataLine
                                             : ProfileLoadKind::Loaded);
}

// Cells are counted by delimiter, so an empty cell holds its place: in "a,,0,1" column 2 is 0. A
// quoted name may contain a comma and is still one cell. Blanks work differently, as a run of them
// is a single break; otherwise the aligned columns would be counted wrongly. Text in a chosen
// column skips that line only, and text in any other column does no harm.
INSTANTIATE_TEST_SUITE_P(
    Cases, DelimitedProfile,
    testing::Values(
        DelimitedCase{"PlainCsv", FieldDelimiter::Comma, "x,cba\n0,1.5\n10,-2\n", 0, 1,
                      {{0, 1.5}, {10, -2}}},
        DelimitedCase{"StationNameInColumnA", FieldDelimiter::Comma,
                      "station,distance,cba\r\nGEY-01,0,-18.87\r\n\"Mt. Konocti, east\",10.7,-18.4\r\n",
                      1, 2, {{0, -18.87}, {10.7, -18.4}}},
        DelimitedCase{"BlanksAndQuotedNumbers", FieldDelimiter::Comma, " 0 , \"1\" \n10,2\n", 0,
                      1, {{0, 1}, {10, 2}}},
        // Empty cells keep the column letters where they are.
        DelimitedCase{"EmptyCells", FieldDelimiter::Comma, "a,,0,1\n,,10,2\n", 2, 3,
                      {{0, 1}, {10, 2}}},
        DelimitedCase{"CommaIsNoDecimalMarkInCsv", FieldDelimiter::Comma, "0,1,5\n", 0, 1,
                      {{0, 1}}},
        DelimitedCase{"SemicolonWithDecimalCommas", FieldDelimiter::Semicolon,
                      "x;cba\n0;1,5\n10,25;-2\n", 0, 1, {{0, 1.5}, {10.25, -2}}},
        DelimitedCase{"TabWithEmptyCell", FieldDelimiter::Tab, "name\tx\tcba\n\t0\t1\nB\t10\t2\n",
                      1, 2, {{0, 1}, {10, 2}}},
        DelimitedCase{"AlignedSpaces", FieldDelimiter::Space, "ST1    0.0   1\nST2   10.0   2\n",
                      1, 2, {{0, 1}, {10, 2}}},
        DelimitedCase{"CommentsAndBlankLinesSkipped", FieldDelimiter::Comma,
                      "/ exported\n\n0,1\n ,\n10,2\n", 0, 1, {{0, 1}, {10, 2}}},
        DelimitedCase{"ChosenColumnHoldsText", FieldDelimiter::Comma, "0,n/a\n10,2\n", 0, 1,
                      {{10, 2}}},
        DelimitedCase{"ColumnBeyondTheFields", FieldDelimiter::Comma, "0,1\n", 0, 2, {}}),
    [](const testing::TestParamInfo<DelimitedCase>& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace quilmar
