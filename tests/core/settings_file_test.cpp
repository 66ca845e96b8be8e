// The settings file: its path, reading files of every length, filling the record from
// the window's texts, and replacing the file so that a failure never leaves half of it.
#include "core/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/number_text.h"

namespace quilmar {
namespace {

namespace fs = std::filesystem;

// Checks the path of the settings file and the way settings travel from texts to a packed record,
// to disk and back. FillSettingsRecord turns SettingsTexts into a record, WriteSettingsFile stores
// it and ReadSettingsFile loads it; the tests take these steps singly and then as a round trip.
// Records and files are first filled with known bytes, so that a byte copied, zeroed or left alone
// can be told apart. Tests that touch the disk work in a TempFolder of their own, and those that
// depend on refused permissions are skipped for root.
constexpr std::size_t kRecordBytes = sizeof(SettingsRecord);

// A fresh folder per test, removed with everything in it.
class TempFolder {
 public:
  // mkdtemp replaces the six X characters inside the buffer it is given, so the pattern has to be
  // a writable string, and path_ is set only after the call. A constructor cannot use the ASSERT
  // macros, which return from the function, so failure is thrown.
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "quilmar-settings-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  // Owner permissions come back first: a test may have set the folder to 0555, and entries cannot
  // be removed from a folder without write permission. The error_code overloads keep filesystem
  // errors from being thrown out of the destructor.
  ~TempFolder() {
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const fs::path& Path() const { return path_; }
  // A set, because directory_iterator gives entries in no fixed order. Comparing the whole set
  // shows a forgotten temporary file as well as a missing target.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

 private:
  fs::path path_;
};

// Bytes run from 1 to 251 and start again: index 250 gives 251 and index 251 gives 1. None is
// zero, so file content cannot be mistaken for the zeroed rest of a record.
std::vector<char> Pattern(std::size_t size) {
  std::vector<char> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(1 + i % 251);
  return bytes;
}

// The ASSERT macro returns only from this helper; it marks the test as failed, but the calling
// test goes on.
void WriteBytes(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

// A file that cannot be opened gives an empty vector, not an error, so a comparison with expected
// bytes fails in the usual way.
std::vector<char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Takes the whole object representation, so comparisons also see the bytes behind a text's
// terminator, which SettingsText does not return.
std::vector<char> RecordBytes(const SettingsRecord& record) {
  const char* first = reinterpret_cast<const char*>(&record);
  return std::vector<char>(first, first + kRecordBytes);
}

// The record's numbers by value: its fields are packed, so they are never bound to a
// reference (as the assertion macros would).
struct RecordNumbers {
  int32_t pointColumn, cbaColumn;
  double startDepth, endDepth;
  int32_t startNumber, endNumber, stepNumber, pointCount;
  // Memberwise comparison, with the doubles compared exactly. The values used, such as 0 and 12.5,
  // have exact binary forms, so no tolerance is needed.
  bool operator==(const RecordNumbers&) const = default;
};

// Each packed field is copied into an aligned member. The initialisers are matched by position, so
// their order must follow the declaration of RecordNumbers.
RecordNumbers NumbersOf(const SettingsRecord& r) {
  return {r.PointColumn, r.CbaColumn,  r.StartDepth, r.EndDepth,
          r.StartNumber, r.EndNumber, r.StepNumber, r.PointCount};
}

// Lets a failed EXPECT_EQ show the numbers by group instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const RecordNumbers& n) {
  return out << "{columns " << n.pointColumn << ", " << n.cbaColumn << "; depths "
             << n.startDepth << ", " << n.endDepth << "; N " << n.startNumber << ".."
             << n.endNumber << " step " << n.stepNumber << "; points " << n.pointCount << "}";
}

// A nonzero fill byte makes it visible whether the code under test wrote a zero or merely found
// one there.
SettingsRecord FilledWith(char byte) {
  SettingsRecord record;
  std::memset(&record, byte, kRecordBytes);
  return record;
}

// All texts are valid with '.' as the separator, so a test can change one and put the result down
// to that change. A test that uses ',' must also replace endDepth.
SettingsTexts TypicalTexts() {
  SettingsTexts texts;
  texts.inputFile = "/data/line 7.txt";
  texts.gridName = "/data/line 7.grd";
  texts.pointColumn = 2;
  texts.cbaColumn = 5;
  texts.startDepth = "0";
  texts.endDepth = "12.5";
  texts.startNumber = "3";
  texts.endNumber = "150";
  texts.stepNumber = "2";
  texts.pointCount = 200;
  return texts;
}

// Root passes the permission checks for reading files and writing into folders, so refusals based
// on mode bits cannot be provoked then.
bool RunningAsRoot() { return ::geteuid() == 0; }

// --- Path -------------------------------------------------------------------------

struct PathCase {
  const char* name;
  // A friend defined inside the struct is found by argument-dependent lookup, which is how
  // GoogleTest picks it up to print a case by its name.
  friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }
  const char* executable;
  const char* expected;
};

class SettingsPathTable : public testing::TestWithParam<PathCase> {};

TEST_P(SettingsPathTable, ReplacesOrAppendsCfg) {
  EXPECT_EQ(SettingsPathForExecutable(GetParam().executable), GetParam().expected);
}

// Only a dot in the last path component starts an extension. For /home/a.b/quilmar-tng, cutting at
// the last dot of the whole path would give /home/a.cfg; the folder must stay and .cfg be
// appended. The WindowsStyle case keeps its backslashes as they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsPathTable,
    testing::Values(PathCase{"NoExtension", "/opt/quilmar/quilmar-tng",
                             "/opt/quilmar/quilmar-tng.cfg"},
                    PathCase{"WithExtension", "/opt/quilmar/prog.exe", "/opt/quilmar/prog.cfg"},
                    PathCase{"DotInFolderOnly", "/home/a.b/quilmar-tng",
                             "/home/a.b/quilmar-tng.cfg"},
                    PathCase{"DotInFolderAndName", "/home/a.b/prog.bin", "/home/a.b/prog.cfg"},
                    PathCase{"WindowsStyle", "C:\\Tools\\prog.exe", "C:\\Tools\\prog.cfg"}),
    [](const testing::TestParamInfo<PathCase>& tested) { return std::string(tested.param.name); });

// --- Reading ----------------------------------------------------------------------

TEST(ReadSettingsFile, MissingFileIsNoFileAndZeroesRecord) {
  TempFolder folder;
  // The record starts nonzero, so the all-zero result below proves that the call cleared it even
  // though there was nothing to read.
  SettingsRecord record = FilledWith('\x5A');
  EXPECT_EQ(ReadSettingsFile(folder.File("absent.cfg"), record).kind, SettingsReadKind::NoFile);
  EXPECT_EQ(RecordBytes(record), std::vector<char>(kRecordBytes, 0));
  // A missing parent folder counts as no file too, not as a failure.
  EXPECT_EQ(ReadSettingsFile(folder.File("no-folder/absent.cfg"), record).kind,
            SettingsReadKind::NoFile);
}

struct LengthCase {
  const char* name;
  friend void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }
  std::size_t fileBytes;
};

class ReadSettingsLengthTable : public testing::TestWithParam<LengthCase> {};

TEST_P(ReadSettingsLengthTable, FillsRecordFromStartAndZeroesTheRest) {
  TempFolder folder;
  const std::string path = folder.File("prog.cfg");
  const std::vector<char> content = Pattern(GetParam().fileBytes);
  WriteBytes(path, content);

  SettingsRecord record = FilledWith('\x5A');
  ASSERT_EQ(ReadSettingsFile(path, record).kind, SettingsReadKind::Read);

  // The expected record is the file's first bytes, at most 550, followed by zeros. A file of 522
  // bytes leaves bytes 522 to 549 zero, even where the cut falls inside a number; of a 600-byte
  // file the last 50 bytes are ignored.
  std::vector<char> expected(kRecordBytes, 0);
  std::copy_n(content.begin(), std::min(content.size(), kRecordBytes), expected.begin());
  EXPECT_EQ(RecordBytes(record), expected);
}

// A full record is 550 bytes: two texts of 255, six 32-bit integers and two doubles, or 510 + 24 +
// 16. The lengths lie below, at and above that size, and a short or long file is still Read, not
// Failed.
INSTANTIATE_TEST_SUITE_P(Cases, ReadSettingsLengthTable,
                         testing::Values(LengthCase{"Empty", 0}, LengthCase{"InsideFirstText", 100},
                                         LengthCase{"InsideFirstDouble", 522},
                                         LengthCase{"Exact", 550}, LengthCase{"Longer", 600},
                                         LengthCase{"MuchLonger", 100000}),
                         [](const testing::TestParamInfo<LengthCase>& tested) {
                           return std::string(tested.param.name);
                         });

TEST(ReadSettingsFile, EmptyFileGivesEmptyTextsColumnAAndZeros) {
  TempFolder folder;
  const std::string path = folder.File("prog.cfg");
  // The file exists but holds nothing, so the outcome must be Read; NoFile is kept for a path
  // where nothing is found.
  WriteBytes(path, {});
  SettingsRecord record = FilledWith('\x5A');
  ASSERT_EQ(ReadSettingsFile(path, record).kind, SettingsReadKind::Read);
  EXPECT_EQ(SettingsText(record.InputFile), "");
  EXPECT_EQ(SettingsText(record.GridName), "");
  // The parentheses around RecordNumbers are needed: the preprocessor does not group by braces and
  // would split the macro's arguments at the commas.
  EXPECT_EQ(NumbersOf(record), (RecordNumbers{0, 0, 0.0, 0.0, 0, 0, 0, 0}));
}

TEST(ReadSettingsFile, DirectoryAtPathFails) {
  TempFolder folder;
  const std::string path = folder.File("prog.cfg");
  fs::create_directory(path);
  SettingsRecord record = FilledWith('\x5A');
  const SettingsReadOutcome read = ReadSettingsFile(path, record);
  EXPECT_EQ(read.kind, SettingsReadKind::Failed);
  EXPECT_EQ(read.message, "Error by read config file - use default values");
  EXPECT_EQ(read.reason.error, EISDIR);
  // A failed read clears the record as well, so a caller that goes on after the error never works
  // with stale or partly read settings.
  EXPECT_EQ(RecordBytes(record), std::vector<char>(kRecordBytes, 0));
}

// Guards against a start that blocks forever on a pipe left at the settings path.
TEST(ReadSettingsFile, PipeAtPathFailsWithoutBlocking) {
  TempFolder folder;
  const std::string path = folder.File("prog.cfg");
  // No writer ever opens this pipe. An ordinary blocking open for reading would wait for one, so a
  // regression here shows as a test that hangs.
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  SettingsRecord record;
  const SettingsReadOutcome read = ReadSettingsFile(path, record);
  EXPECT_EQ(read.kind, SettingsReadKind::Failed);
  EXPECT_EQ(read.reason.text, "not a regular file");
}

TEST(ReadSettingsFile, UnreadableFileFails) {
  if (RunningAsRoot()) GTEST_SKIP() << "root reads any file";
  TempFolder folder;
  const std::string path = folder.File("prog.cfg");
  WriteBytes(path, Pattern(kRecordBytes));
  // Mode 0200 lets the owner write but not read, so the file is present and only reading it is
  // refused.
  ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
  SettingsRecord record;
  const SettingsReadOutcome read = ReadSettingsFile(path, record);
  EXPECT_EQ(read.kind, SettingsReadKind::Failed);
  EXPECT_EQ(read.reason.error, EACCES);
}

// --- Text fields ------------------------------------------------------------------

struct TextCase {
  const char* name;
  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
  // Must not be longer than kSettingsTextBytes, since the test copies it into the field without a
  // check.
  std::string fieldBytes;  // the start of the field; the rest is zero unless fillRest
  bool fillRest;
  std::string expected;
};

class SettingsTextTable : public testing::TestWithParam<TextCase> {};

TEST_P(SettingsTextTable, StopsAtZeroOrFieldEnd) {
  const TextCase& c = GetParam();
  char field[kSettingsTextBytes];
  // The fill goes in before the text. With 'z' behind the text's own zero byte, a reader that ran
  // past the terminator would return extra characters.
  std::memset(field, c.fillRest ? 'z' : 0, sizeof field);
  std::memcpy(field, c.fieldBytes.data(), c.fieldBytes.size());
  EXPECT_EQ(SettingsText(field), c.expected);
}

// BytesAfterZeroIgnored passes the length 5 because a string built from the bare literal would
// stop at its zero byte and hold only "ab". NoZeroAtAll fills all 255 bytes, so the field's end is
// the only thing that can stop the reading.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsTextTable,
    testing::Values(TextCase{"Empty", "", false, ""}, TextCase{"Short", "abc", false, "abc"},
                    TextCase{"BytesAfterZeroIgnored", std::string("ab\0cd", 5), true, "ab"},
                    TextCase{"LongestText", std::string(254, 'p'), false, std::string(254, 'p')},
                    TextCase{"NoZeroAtAll", "", true, std::string(255, 'z')}),
    [](const testing::TestParamInfo<TextCase>& tested) { return std::string(tested.param.name); });

// --- Filling the record -----------------------------------------------------------

TEST(FillSettingsRecord, StoresEveryField) {
  SettingsRecord record{};
  ASSERT_TRUE(FillSettingsRecord(TypicalTexts(), '.', record));
  EXPECT_EQ(SettingsText(record.InputFile), "/data/line 7.txt");
  EXPECT_EQ(SettingsText(record.GridName), "/data/line 7.grd");
  EXPECT_EQ(NumbersOf(record), (RecordNumbers{2, 5, 0.0, 12.5, 3, 150, 2, 200}));
}

struct NumberCase {
  const char* name;
  friend void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }
  const char* text;
  char separator;
  std::optional<int32_t> expected;  // nothing: the record is refused
};

class FillWholeNumberTable : public testing::TestWithParam<NumberCase> {};

// Only the step text varies; the other texts read with either separator once endDepth is "12". The
// whole number is read as a decimal and cut toward zero, so "2.9" gives 2 and "-2.9" gives -2.
TEST_P(FillWholeNumberTable, ConvertsAsDecimalAndTruncates) {
  const NumberCase& c = GetParam();
  SettingsTexts texts = TypicalTexts();
  texts.endDepth = "12";  // reads with either separator
  texts.stepNumber = c.text;
  SettingsRecord record{};
  // Acceptance is checked for every case; the stored value is looked at only where a number is
  // expected.
  ASSERT_EQ(FillSettingsRecord(texts, c.separator, record), c.expected.has_value());
  if (c.expected) {
    EXPECT_EQ(NumbersOf(record).stepNumber, *c.expected);
  }
}

// The range applies after truncation: 2147483647.9 is accepted as 2147483647, while 2147483648 is
// refused. The smallest value is written as -2147483647 - 1 because the literal 2147483648 does
// not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillWholeNumberTable,
    testing::Values(NumberCase{"Plain", "7", '.', 7}, NumberCase{"Exponent", "1e2", '.', 100},
                    NumberCase{"FractionTruncated", "2.9", '.', 2},
                    NumberCase{"NegativeTowardZero", "-2.9", '.', -2},
                    NumberCase{"CommaSeparator", "1,5", ',', 1},
                    NumberCase{"Largest", "2147483647", '.', 2147483647},
                    NumberCase{"LargestWithFraction", "2147483647.9", '.', 2147483647},
                    NumberCase{"Smallest", "-2147483648", '.', -2147483647 - 1},
                    NumberCase{"AboveRange", "2147483648", '.', std::nullopt},
                    NumberCase{"BelowRange", "-2147483649", '.', std::nullopt},
                    NumberCase{"Huge", "1e300", '.', std::nullopt},
                    NumberCase{"Empty", "", '.', std::nullopt},
                    NumberCase{"LeadingBlank", " 1", '.', std::nullopt},
                    NumberCase{"Word", "abc", '.', std::nullopt}),
    [](const testing::TestParamInfo<NumberCase>& tested) { return std::string(tested.param.name); });

struct RefusedCase {
  const char* name;
  friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
  SettingsTexts texts;
};

// Takes a pointer to member so that one helper can spoil any one of the string fields. The rest
// stays valid, so a refusal can only come from the text given.
SettingsTexts With(std::string SettingsTexts::*member, const char* text) {
  SettingsTexts texts = TypicalTexts();
  texts.*member = text;
  return texts;
}

class FillRefusedTable : public testing::TestWithParam<RefusedCase> {};

// Guards against a record half filled before a bad text is met, which a later save
// would then write.
TEST_P(FillRefusedTable, LeavesRecordUnchanged) {
  // The fill differs from what the valid texts would store, so even one field written before the
  // refusal changes the byte comparison.
  SettingsRecord record = FilledWith('\x33');
  const std::vector<char> before = RecordBytes(record);
  EXPECT_FALSE(FillSettingsRecord(GetParam().texts, '.', record));
  EXPECT_EQ(RecordBytes(record), before);
}

// "1e10" is a readable number but beyond 32 bits, and "1,5" has a comma where '.' is the
// separator; both refuse the whole record, as do an empty text and a word.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillRefusedTable,
    testing::Values(RefusedCase{"EmptyStartDepth", With(&SettingsTexts::startDepth, "")},
                    RefusedCase{"CommaEndDepth", With(&SettingsTexts::endDepth, "1,5")},
                    RefusedCase{"BadFirstN", With(&SettingsTexts::startNumber, "x")},
                    RefusedCase{"BadLastN", With(&SettingsTexts::endNumber, "1e10")},
                    RefusedCase{"BadStep", With(&SettingsTexts::stepNumber, "")}),
    [](const testing::TestParamInfo<RefusedCase>& tested) { return std::string(tested.param.name); });

struct CutCase {
  const char* name;
  friend void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }
  std::string text;
  std::string stored;
};

class FillTextCutTable : public testing::TestWithParam<CutCase> {};

TEST_P(FillTextCutTable, KeepsAtMost254BytesAndTerminates) {
  const CutCase& c = GetParam();
  SettingsTexts texts = TypicalTexts();
  texts.inputFile = c.text;
  texts.gridName = c.text;
  // The nonzero fill means that the terminator checked below must have been written by the call.
  SettingsRecord record = FilledWith('\x33');
  ASSERT_TRUE(FillSettingsRecord(texts, '.', record));
  EXPECT_EQ(SettingsText(record.InputFile), c.stored);
  EXPECT_EQ(SettingsText(record.GridName), c.stored);
  // For the longest stored text this is index 254, the last byte of the 255-byte field.
  EXPECT_EQ(record.InputFile[c.stored.size()], '\0');
}

// With 253 letters the two-byte character takes indexes 253 and 254. Only index 253 is inside the
// 254-byte limit, so 253 bytes remain. With 252 letters it takes 252 and 253 and is kept whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillTextCutTable,
    testing::Values(CutCase{"Empty", "", ""},
                    CutCase{"Longest", std::string(254, 'a'), std::string(254, 'a')},
                    CutCase{"OneTooMany", std::string(255, 'b'), std::string(254, 'b')},
                    CutCase{"FarTooMany", std::string(300, 'c'), std::string(254, 'c')},
                    // A cut inside a two-byte character drops the whole character.
                    CutCase{"Utf8CharacterAcrossCut", std::string(253, 'd') + "\xC3\xA9xyz",
                            std::string(253, 'd')},
                    CutCase{"Utf8CharacterBeforeCut", std::string(252, 'e') + "\xC3\xA9xyz",
                            std::string(252, 'e') + "\xC3\xA9"}),
    [](const testing::TestParamInfo<CutCase>& tested) { return std::string(tested.param.name); });

TEST(FillSettingsRecord, BytesAfterTerminatorKeepWhatRecordHeld) {
  SettingsRecord record = FilledWith('\0');
  // Bytes 0 to 199 become 'x' and the rest stays zero, which marks where old content ends.
  std::memset(record.InputFile, 'x', 200);
  SettingsTexts texts = TypicalTexts();
  texts.inputFile = "ab";
  ASSERT_TRUE(FillSettingsRecord(texts, '.', record));
  EXPECT_EQ(std::string(record.InputFile, 3), std::string("ab\0", 3));
  // Storing "ab" writes three bytes, so 200 - 3 = 197 old bytes must survive. Code that cleared or
  // padded the field would fail here.
  EXPECT_EQ(std::string(record.InputFile + 3, 197), std::string(197, 'x'));
  EXPECT_EQ(record.InputFile[200], '\0');
}

// --- Writing ----------------------------------------------------------------------

TEST(WriteSettingsFile, RoundTripKeepsEveryField) {
  TempFolder folder;
  const std::string path = folder.File("prog.cfg");
  SettingsTexts texts = TypicalTexts();
  texts.inputFile = std::string(254, 'i');
  texts.gridName = std::string(300, 'g');
  // Neither the columns nor the order of the numbers is checked on the way: -1 and 25 are stored
  // as given, and so is an end number of -7 below the start number 3.
  texts.pointColumn = -1;
  texts.cbaColumn = 25;
  texts.endNumber = "-7";
  SettingsRecord saved{};
  ASSERT_TRUE(FillSettingsRecord(texts, '.', saved));
  ASSERT_EQ(WriteSettingsFile(path, saved).kind, SettingsWriteKind::Written);

  const std::vector<char> bytes = ReadBytes(path);
  // This has to be an ASSERT, because bytes 546 to 549 are indexed next and a shorter file would
  // be read out of bounds.
  ASSERT_EQ(bytes.size(), kRecordBytes);
  // The count sits at offset 546, little-endian.
  const int32_t countAt546 = static_cast<unsigned char>(bytes[546]) |
                             static_cast<unsigned char>(bytes[547]) << 8 |
                             static_cast<unsigned char>(bytes[548]) << 16 |
                             static_cast<unsigned char>(bytes[549]) << 24;
  // 200 is 0xC8, so byte 546 holds 0xC8 and the next three are zero. The casts to unsigned char
  // matter where char is signed: 0xC8 would otherwise widen to a negative number and spoil the
  // combined value.
  EXPECT_EQ(countAt546, 200);

  SettingsRecord read = FilledWith('\x5A');
  ASSERT_EQ(ReadSettingsFile(path, read).kind, SettingsReadKind::Read);
  EXPECT_EQ(SettingsText(read.InputFile), std::string(254, 'i'));
  // The 300-byte name was cut to 254 when the record was filled, so the file never held the rest.
  EXPECT_EQ(SettingsText(read.GridName), std::string(254, 'g'));
  EXPECT_EQ(FormatGeneral(read.StartDepth, '.'), "0");
  EXPECT_EQ(FormatGeneral(read.EndDepth, '.'), "12.5");
  EXPECT_EQ(NumbersOf(read), (RecordNumbers{-1, 25, 0.0, 12.5, 3, -7, 2, 200}));
  EXPECT_EQ(folder.Names(), std::set<std::string>{"prog.cfg"});
}

TEST(WriteSettingsFile, ReplacesLongerFileWholeAndKeepsItsPermissions) {
  TempFolder folder;
  const std::string path = folder.File("prog.cfg");
  // 1000 bytes is longer than a record, so writing over the start without truncating would leave
  // 450 old bytes behind.
  WriteBytes(path, Pattern(1000));
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  SettingsRecord record = FilledWith('\x11');
  ASSERT_EQ(WriteSettingsFile(path, record).kind, SettingsWriteKind::Written);
  EXPECT_EQ(ReadBytes(path), RecordBytes(record));
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask drops the file-type bits of st_mode. 0600 differs from the 0644 of a newly made file,
  // so the mode must have been carried over from the old one.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(folder.Names(), std::set<std::string>{"prog.cfg"});
}

TEST(WriteSettingsFile, NewFileIsReadableByAll) {
  TempFolder folder;
  const std::string path = folder.File("prog.cfg");
  ASSERT_EQ(WriteSettingsFile(path, FilledWith('\x22')).kind, SettingsWriteKind::Written);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // A file made by mkstemp has mode 0600, so a save that merely renamed such a temporary into
  // place would fail here.
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST(WriteSettingsFile, MissingFolderFails) {
  TempFolder folder;
  const SettingsWriteOutcome written =
      WriteSettingsFile(folder.File("gone/prog.cfg"), FilledWith('\x22'));
  EXPECT_EQ(written.kind, SettingsWriteKind::Failed);
  EXPECT_EQ(written.message, "Error by save config file");
  EXPECT_EQ(written.reason.error, ENOENT);
  EXPECT_EQ(written.reason.text, "No such file or directory");
  // The missing folder must not be created on the way to the failure.
  EXPECT_TRUE(folder.Names().empty());
}

// Guards against a failed save that leaves a temporary file or harms what is there.
TEST(WriteSettingsFile, DirectoryAtPathFailsAndLeavesNothingBehind) {
  TempFolder folder;
  const std::string path = folder.File("prog.cfg");
  fs::create_directory(path);
  EXPECT_EQ(WriteSettingsFile(path, FilledWith('\x22')).kind, SettingsWriteKind::Failed);
  // The directory must still be there: a failed save may neither remove it nor put a file in its
  // place.
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_EQ(folder.Names(), std::set<std::string>{"prog.cfg"});
}

TEST(WriteSettingsFile, ReadOnlyFolderFailsAndKeepsOldFile) {
  if (RunningAsRoot()) GTEST_SKIP() << "root writes into any folder";
  TempFolder folder;
  const std::string path = folder.File("prog.cfg");
  const std::vector<char> old = Pattern(kRecordBytes);
  WriteBytes(path, old);
  // The folder takes no new or renamed entries now, but the old file itself stays writable. A save
  // that fell back to writing in place would succeed, and the checks below would catch it.
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0555), 0);
  EXPECT_EQ(WriteSettingsFile(path, FilledWith('\x22')).kind, SettingsWriteKind::Failed);
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(folder.Names(), std::set<std::string>{"prog.cfg"});
}

}  // namespace
}  // namespace quilmar
