// Reading a profile from bytes in memory: every outcome, message, count and point must be
// what reading the same bytes from a file gives, since the fuzz target reads only this way
// (and a file is read a chunk at a time, where the bytes in memory are one run).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/profile_reader.h"
#include "core/text_line_reader.h"
#include "session/tng_session.h"
#include "tests/support/fresh_session.h"
#include "tests/support/recording_message_sink.h"
#include "tests/support/scratch_dir.h"

namespace quilmar {
namespace {

using namespace std::string_literals;  // "..."s keeps NUL bytes in fixtures
using testing_support::FreshSession;
using testing_support::ScratchDir;

// Loads each profile content twice, once from a file and once from memory, and compares what the
// two loads leave behind. The test writes a TextCase's content to a scratch folder, builds one
// request and runs both readers through LoadInFreshSession, which gives each its own session and
// copies the visible state into a LoadResult. The file load is held to the expected outcome and
// the memory load to the file load, so a wrong outcome shared by both readers still fails.
struct TextCase {
  const char* name;
  std::string content;
  FieldDelimiter delimiter;
  char separator;
  ProfileLoadKind expected;
};
// Without this GoogleTest would print the struct as a dump of raw bytes; the name tells at once
// which case failed.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// All a load leaves behind that a caller can see.
struct LoadResult {
  ProfileLoadOutcome outcome;
  std::vector<std::string> messages;
  ProfileReadReport report;
  std::vector<double> x;
  std::vector<double> cba;
  double xMin = 0;
  double xMax = 0;
  int32_t pointCount = 0;
  bool buffersAllocated = false;
  std::size_t perPointSize = 0;
  std::size_t levelsSize = 0;
  std::string path;
  bool resultsReady = false;
};

// The loader is a template parameter so that both readers, whose arguments differ, go through the
// same sequence. Results are copied out because the session is destroyed on return.
template <typename Load>
LoadResult LoadInFreshSession(Load load) {
  auto session = FreshSession();
  TngSession& s = *session;
  // Starting from true gives the later check for false its meaning: the load itself must have
  // cleared the flag.
  s.ResultsReady = true;  // as an earlier sweep would leave it
  RecordingMessageSink sink;
  LoadResult r;
  r.outcome = load(s, sink, r.report);
  for (const auto& entry : sink.entries) r.messages.push_back(entry.text);
  r.x = s.ProfileX;
  r.cba = s.ProfileCba;
  r.xMin = s.XMin;
  r.xMax = s.XMax;
  r.pointCount = s.PointCount;
  r.buffersAllocated = s.ProfileBuffersAllocated;
  r.perPointSize = s.SeriesA.size();
  r.levelsSize = s.DepthLevels.size();
  r.path = s.ProfilePath;
  r.resultsReady = s.ResultsReady;
  return r;
}

class ProfileFromMemory : public testing::TestWithParam<TextCase> {};

TEST_P(ProfileFromMemory, LoadsAsTheSameBytesInAFile) {
  const TextCase& c = GetParam();
  ScratchDir dir;
  ProfileReadRequest request{dir.Write("profile.txt", c.content), 0, 1, c.separator};
  request.delimiter = c.delimiter;

  const LoadResult fromFile = LoadInFreshSession([&](TngSession& s, RecordingMessageSink& sink,
                                      ProfileReadReport& report) {
    return ReadProfile(s.Profile(), s.Flags(), request, sink, &report);
  });
  const LoadResult fromText = LoadInFreshSession([&](TngSession& s, RecordingMessageSink& sink,
                                      ProfileReadReport& report) {
    return ReadProfileText(s.Profile(), s.Flags(), request, c.content, sink, &report);
  });

  EXPECT_EQ(fromFile.outcome.kind, c.expected);
  EXPECT_EQ(fromText.outcome.kind, fromFile.outcome.kind);
  EXPECT_EQ(fromText.outcome.message, fromFile.outcome.message);
  EXPECT_EQ(fromText.messages, fromFile.messages);
  // The doubles are compared exactly, with no tolerance, because equal bytes must convert to equal
  // values in both readers.
  EXPECT_EQ(fromText.x, fromFile.x);
  EXPECT_EQ(fromText.cba, fromFile.cba);
  EXPECT_EQ(fromText.xMin, fromFile.xMin);
  EXPECT_EQ(fromText.xMax, fromFile.xMax);
  EXPECT_EQ(fromText.pointCount, fromFile.pointCount);
  EXPECT_EQ(fromText.buffersAllocated, fromFile.buffersAllocated);
  EXPECT_EQ(fromText.perPointSize, fromFile.perPointSize);
  EXPECT_EQ(fromText.levelsSize, fromFile.levelsSize);
  // The bytes come from memory here, yet the session must still record the path named in the
  // request.
  EXPECT_EQ(fromText.path, request.path);
  // This holds for refused contents too: the empty, out-of-order, oversized and too-long cases
  // must also clear the flag.
  EXPECT_FALSE(fromText.resultsReady);
  const ProfileReadReport& a = fromFile.report;
  const ProfileReadReport& b = fromText.report;
  EXPECT_EQ(b.lines, a.lines);
  EXPECT_EQ(b.points, a.points);
  EXPECT_EQ(b.blankLines, a.blankLines);
  EXPECT_EQ(b.commentLines, a.commentLines);
  EXPECT_EQ(b.textLines, a.textLines);
  EXPECT_EQ(b.missingColumnLines, a.missingColumnLines);
  EXPECT_EQ(b.outOfRangeLines, a.outOfRangeLines);
  EXPECT_EQ(b.equalDistancePairs, a.equalDistancePairs);
  EXPECT_EQ(b.reversed, a.reversed);
}

// The first column rises by one per row, so the order is right and only the number of rows can
// cause a refusal. Rows(2) gives the lines "1 1" and "2 1"; Rows(10001) must end in TooManyPoints.
std::string Rows(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += std::to_string(i) + " 1\n";
  return text;
}

// A text line that ends one byte before the end of the file's first chunk.
const std::string kUpToChunkEnd = "0 1\n/" + std::string(kReadChunk - 6, ' ');

// kUpToChunkEnd is 5 + (kReadChunk - 6) = kReadChunk - 1 bytes long. In CrLfAcrossTheChunkEnd the
// carriage return is thus the last byte of the first chunk and the line feed the first of the
// second. NumberAcrossTheChunkEnd drops three spaces and adds a line feed, so 123 falls before the
// boundary and 45 after it. The literal in ByteOrderMarkCutShort is split because a 1 straight
// after \xBB would be taken into the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileFromMemory,
    testing::Values(
        TextCase{"ByteOrderMarkAndCrLf", "\xEF\xBB\xBFX CBA\r\n0 1\r\n10 2\r\n",
                 FieldDelimiter::Whitespace, '.', ProfileLoadKind::Loaded},
        TextCase{"ByteOrderMarkCutShort", "\xEF\xBB" "1 2\n3 4\n", FieldDelimiter::Whitespace, '.',
                 ProfileLoadKind::Loaded},
        TextCase{"LoneCarriageReturnsAndNoFinalLineEnd", "0 1\r10 2\r\r20 3",
                 FieldDelimiter::Whitespace, '.', ProfileLoadKind::Loaded},
        // Bytes above 127 must not read as the end of the text.
        TextCase{"HighBytesAndNul", "0 1\n\xFF\xFE 5 6\n10 2\0junk\n20 3\n"s,
                 FieldDelimiter::Whitespace, '.', ProfileLoadKind::Loaded},
        TextCase{"SkippedLinesOfEveryKind", "/ c\n\n5\n1e999 2\n0 \"x\"\n0 1\n10 2 3\n",
                 FieldDelimiter::Whitespace, '.', ProfileLoadKind::Loaded},
        TextCase{"FallingWithRepeatedReading", "30 1\n20 2\n20 5\n10 3\n",
                 FieldDelimiter::Whitespace, ',', ProfileLoadKind::Loaded},
        TextCase{"QuotedCsv", "x,cba\r\n\"0\",1.5\n10,\"-2\"\n", FieldDelimiter::Comma, '.',
                 ProfileLoadKind::Loaded},
        TextCase{"CrLfAcrossTheChunkEnd", kUpToChunkEnd + "\r\n10 2\n", FieldDelimiter::Whitespace,
                 '.', ProfileLoadKind::Loaded},
        TextCase{"NumberAcrossTheChunkEnd",
                 kUpToChunkEnd.substr(0, kUpToChunkEnd.size() - 3) + "\n12345 6\n",
                 FieldDelimiter::Whitespace, '.', ProfileLoadKind::Loaded},
        TextCase{"LineOverSeveralChunks", std::string(3 * kReadChunk, ' ') + "0 1\n10 2",
                 FieldDelimiter::Whitespace, '.', ProfileLoadKind::Loaded},
        TextCase{"Empty", "", FieldDelimiter::Whitespace, '.', ProfileLoadKind::NoDataLine},
        TextCase{"OutOfOrderNamesItsLine", "X\n0 1\n10,5 2\n5 3\n", FieldDelimiter::Whitespace,
                 ',', ProfileLoadKind::OutOfOrder},
        TextCase{"OneRowOverTheLimit", Rows(10001), FieldDelimiter::Whitespace, '.',
                 ProfileLoadKind::TooManyPoints},
        TextCase{"LineOverTheLimit", "0 1\n" + std::string(kMaxLineLength + 1, ' ') + "\n",
                 FieldDelimiter::Whitespace, '.', ProfileLoadKind::LineTooLong}),
    [](const testing::TestParamInfo<TextCase>& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace quilmar
