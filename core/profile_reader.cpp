// Reading a gravity profile file into the session, and the parameter defaults it suggests.
#include "core/profile_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/message_sink.h"
#include "core/messages.h"
#include "core/number_text.h"
#include "core/profile_data.h"
#include "core/session_flags.h"
#include "core/text_line_reader.h"

namespace quilmar {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// The open descriptor as a stream; closed, with `reason` set, when it cannot be one.
FileHandle StreamOf(int fd, SystemReason& reason) {
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    reason = SystemReason::FromErrno(errno, msg::kCannotBeRead);
    ::close(fd);
  }
  return FileHandle(file);
}

// Opens only a regular file: a FIFO would block the open and a device such as /dev/zero
// would never end, so both count as files that cannot be opened. On failure `reason`
// says why.
FileHandle OpenRegularFile(const std::string& path, SystemReason& reason) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    reason = SystemReason::FromErrno(errno, msg::kCannotBeRead);
    return nullptr;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    reason = SystemReason::FromErrno(errno, msg::kCannotBeRead);
    ::close(fd);
    return nullptr;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = S_ISDIR(info.st_mode) ? SystemReason::FromErrno(EISDIR, {})
                                   : SystemReason{0, std::string(msg::kNotARegularFile)};
    ::close(fd);
    return nullptr;
  }
  return StreamOf(fd, reason);
}

ProfileLoadOutcome Shown(ProfileLoadKind kind, std::string_view text, MessageSink& sink) {
  sink.ShowMessage(text);
  return {kind, std::string(text), {}};
}

// Upper case (ASCII only, as the C locale does), the decimal mark turned into the
// user's, tabs and backspaces into spaces.
void NormaliseLine(char* line, std::size_t length, char decimalSeparator) {
  for (std::size_t i = 0; i < length; ++i) {
    char c = line[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (decimalSeparator == ',') {
      if (c == '.') c = ',';
    } else if (c == ',') {
      c = '.';
    }
    if (c == '\t' || c == '\b') c = ' ';
    line[i] = c;
  }
}

bool IsFieldBreak(char c) { return c == ' ' || c == '\r' || c == '\n'; }

// Why a line gave no point, or that it gave one.
enum class LineVerdict { Point, Blank, Comment, Text, MissingColumn, OutOfRange };

// A chosen field: a number, text, or a number too large for a double.
LineVerdict ConvertField(std::string_view field, char decimalMark, double& value) {
  if (const std::optional<double> number = ParseDouble(field, decimalMark)) {
    value = *number;
    return LineVerdict::Point;
  }
  return IsNumberBeyondRange(field, decimalMark) ? LineVerdict::OutOfRange : LineVerdict::Text;
}

LineVerdict ConvertChosenFields(std::string_view xField, std::string_view cbaField,
                                char decimalMark, double& x, double& cba) {
  const LineVerdict xVerdict = ConvertField(xField, decimalMark, x);
  const LineVerdict cbaVerdict = ConvertField(cbaField, decimalMark, cba);
  if (xVerdict == LineVerdict::Text || cbaVerdict == LineVerdict::Text) return LineVerdict::Text;
  if (xVerdict == LineVerdict::OutOfRange || cbaVerdict == LineVerdict::OutOfRange) {
    return LineVerdict::OutOfRange;
  }
  return LineVerdict::Point;
}

LineVerdict SplitAndConvert(std::string_view line, int32_t xColumn, int32_t cbaColumn,
                            char decimalSeparator, double& x, double& cba) {
  // The line ends at a NUL, as the text it was read into does.
  line = line.substr(0, line.find('\0'));
  std::string_view xField;
  std::string_view cbaField;
  int64_t fieldCount = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsFieldBreak(line[i])) ++i;
    if (i == line.size()) break;
    const std::size_t start = i;
    while (i < line.size() && !IsFieldBreak(line[i])) ++i;
    const std::string_view field = line.substr(start, i - start);
    if (fieldCount == xColumn) xField = field;
    if (fieldCount == cbaColumn) cbaField = field;
    ++fieldCount;
  }
  if (fieldCount < 2) return LineVerdict::MissingColumn;
  if (xColumn < 0 || cbaColumn < 0 || xColumn >= fieldCount || cbaColumn >= fieldCount) {
    return LineVerdict::MissingColumn;
  }
  return ConvertChosenFields(xField, cbaField, decimalSeparator, x, cba);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool AllBlank(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return IsBlank(c) || c == '\b'; });
}

// The window's rule, step by step; `line` is the buffer as read, normalised in place.
LineVerdict JudgeWhitespaceLine(std::string& line, const ProfileReadRequest& request, double& x,
                                double& cba) {
  // The line ends at its first NUL, like the C text it stands for.
  line.resize(std::min(line.size(), line.find('\0')));
  if (AllBlank(line)) return LineVerdict::Blank;
  if (line[0] == '/') return LineVerdict::Comment;
  NormaliseLine(line.data(), line.size(), request.decimalSeparator);
  if (static_cast<unsigned char>(line[0]) < ' ') return LineVerdict::Text;
  if (line.find('"') != std::string::npos) return LineVerdict::Text;
  if (IsNonDataLine(line, request.decimalSeparator)) return LineVerdict::Text;
  return SplitAndConvert(line, request.xColumn, request.cbaColumn, request.decimalSeparator, x,
                         cba);
}

// A field of a delimited line: blanks around it dropped, and the quotes of a quoted
// field, in which a doubled quote stands for one.
std::string CleanField(std::string_view raw) {
  while (!raw.empty() && IsBlank(raw.front())) raw.remove_prefix(1);
  while (!raw.empty() && IsBlank(raw.back())) raw.remove_suffix(1);
  std::string field;
  if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') {
    raw = raw.substr(1, raw.size() - 2);
    for (std::size_t i = 0; i < raw.size(); ++i) {
      field.push_back(raw[i]);
      if (raw[i] == '"' && i + 1 < raw.size() && raw[i + 1] == '"') ++i;
    }
    return field;
  }
  return std::string(raw);
}

// Splits a delimited line into its fields as they stand (views into the line), reusing
// `fields`; a delimiter inside quotes belongs to the field.
void SplitDelimited(std::string_view line, FieldDelimiter delimiter,
                    std::vector<std::string_view>& fields) {
  fields.clear();
  if (delimiter == FieldDelimiter::Space) {
    std::size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && IsBlank(line[i])) ++i;
      if (i == line.size()) break;
      const std::size_t start = i;
      while (i < line.size() && !IsBlank(line[i])) ++i;
      fields.push_back(line.substr(start, i - start));
    }
    return;
  }
  const char mark = delimiter == FieldDelimiter::Comma       ? ','
                    : delimiter == FieldDelimiter::Semicolon ? ';'
                                                             : '\t';
  std::size_t start = 0;
  bool quoted = false;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] == '"') quoted = !quoted;
    if (i == line.size() || (line[i] == mark && !quoted)) {
      fields.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
}

// Only the two chosen fields are cleaned and converted; the others are only counted.
LineVerdict JudgeDelimitedLine(std::string& line, const ProfileReadRequest& request, double& x,
                               double& cba, std::vector<std::string_view>& fields) {
  line.resize(std::min(line.size(), line.find('\0')));
  if (AllBlank(line)) return LineVerdict::Blank;
  if (line[0] == '/') return LineVerdict::Comment;
  SplitDelimited(line, request.delimiter, fields);
  const auto count = static_cast<int64_t>(fields.size());
  if (request.xColumn < 0 || request.cbaColumn < 0 || request.xColumn >= count ||
      request.cbaColumn >= count) {
    return LineVerdict::MissingColumn;
  }
  std::string xField = CleanField(fields[static_cast<std::size_t>(request.xColumn)]);
  std::string cbaField = CleanField(fields[static_cast<std::size_t>(request.cbaColumn)]);
  if (request.delimiter != FieldDelimiter::Comma) {
    std::replace(xField.begin(), xField.end(), ',', '.');
    std::replace(cbaField.begin(), cbaField.end(), ',', '.');
  }
  return ConvertChosenFields(xField, cbaField, '.', x, cba);
}

void CountSkipped(LineVerdict verdict, ProfileReadReport& report) {
  switch (verdict) {
    case LineVerdict::Point: break;
    case LineVerdict::Blank: ++report.blankLines; break;
    case LineVerdict::Comment: ++report.commentLines; break;
    case LineVerdict::Text: ++report.textLines; break;
    case LineVerdict::MissingColumn: ++report.missingColumnLines; break;
    case LineVerdict::OutOfRange: ++report.outOfRangeLines; break;
  }
}

void EmptyProfile(ProfileData& profile) {
  profile.ProfileX.assign(1, 0.0);
  profile.ProfileCba.assign(1, 0.0);
  profile.XMin = 1e38;
  profile.XMax = -1e38;
  profile.PointCount = 0;
}

// Rising or falling all the way, equal neighbours allowed. The index of the first point
// that turns back against the direction set by the first unequal pair, or 0.
std::size_t FirstPointOutOfOrder(const GrowableSequence& x) {
  int direction = 0;
  for (std::size_t i = 2; i < x.size(); ++i) {
    const int step = x[i] > x[i - 1] ? 1 : x[i] < x[i - 1] ? -1 : 0;
    if (step == 0) continue;
    if (direction == 0) direction = step;
    if (step != direction) return i;
  }
  return 0;
}

// A falling profile becomes a rising one, its points in reverse order.
bool TurnRoundIfFalling(ProfileData& profile) {
  const GrowableSequence& x = profile.ProfileX;
  if (x.size() < 3 || !(x.back() < x[1])) return false;
  std::reverse(profile.ProfileX.begin() + 1, profile.ProfileX.end());
  std::reverse(profile.ProfileCba.begin() + 1, profile.ProfileCba.end());
  return true;
}

FileHandle OpenStandardInput(SystemReason& reason) {
  const int fd = ::dup(STDIN_FILENO);
  if (fd < 0) {
    reason = SystemReason::FromErrno(errno, msg::kCannotBeRead);
    return nullptr;
  }
  return StreamOf(fd, reason);
}

// The counts of a load, handed to the caller whichever way the load ends.
struct LoadCounts {
  explicit LoadCounts(ProfileReadReport* caller) : report(caller) {}
  ~LoadCounts() {
    if (report != nullptr) *report = counts;
  }
  LoadCounts(const LoadCounts&) = delete;
  LoadCounts& operator=(const LoadCounts&) = delete;
  ProfileReadReport counts;
  ProfileReadReport* report;
};

// The line each point came from, for the message on a profile out of order.
using PointLines = std::vector<int64_t>;

// Reads every line of an open text into the profile. Returns the outcome when the load
// ends on a line (too long, too many points), nothing when all lines were read.
std::optional<ProfileLoadOutcome> ReadPoints(ProfileData& profile, SessionFlags& flags,
                                             const ProfileReadRequest& request,
                                             TextLineReader& reader, MessageSink& messages,
                                             ProfileReadReport& counts, PointLines& lineOfPoint) {
  flags.ResultsReady = false;
  profile.ProfileX.clear();
  profile.ProfileCba.clear();
  profile.XMin = 1e38;
  profile.XMax = -1e38;
  profile.ProfileX.push_back(0.0);
  profile.ProfileCba.push_back(0.0);
  profile.PointCount = 0;

  std::string line;
  std::vector<std::string_view> fields;  // of a delimited line, kept from line to line
  int64_t pointsRead = 0;
  for (;;) {
    const LineRead read = reader.ReadLine(line);
    if (read == LineRead::End) break;
    ++counts.lines;
    if (read == LineRead::TooLong) {
      const std::string text = std::string(msg::kLineTooLongPrefix) +
                               FormatInteger(reader.LineNumber()) +
                               std::string(msg::kLineTooLongMiddle) +
                               FormatInteger(static_cast<int64_t>(kMaxLineLength)) +
                               std::string(msg::kLineTooLongSuffix);
      EmptyProfile(profile);
      return Shown(ProfileLoadKind::LineTooLong, text, messages);
    }
    double x = 0.0;
    double cba = 0.0;
    const LineVerdict verdict = request.delimiter == FieldDelimiter::Whitespace
                                    ? JudgeWhitespaceLine(line, request, x, cba)
                                    : JudgeDelimitedLine(line, request, x, cba, fields);
    if (verdict != LineVerdict::Point) {
      CountSkipped(verdict, counts);
      continue;
    }
    profile.ProfileX.push_back(x);
    // The first point sets both extremes: its x may lie beyond the start values of 1e38.
    if (pointsRead == 0 || x < profile.XMin) profile.XMin = x;
    if (pointsRead == 0 || x > profile.XMax) profile.XMax = x;
    profile.ProfileCba.push_back(cba);
    lineOfPoint.push_back(reader.LineNumber());
    ++pointsRead;
    counts.points = pointsRead;
    if (pointsRead > profile.MaxPoints) {
      return Shown(ProfileLoadKind::TooManyPoints, msg::kTooManyPoints, messages);
    }
  }
  return std::nullopt;
}

// Once every line is read: the order of the distances checked, a falling profile turned
// round, and the work arrays allocated.
ProfileLoadOutcome ConcludeLoad(ProfileData& profile, const ProfileReadRequest& request,
                                MessageSink& messages, ProfileReadReport& counts,
                                const PointLines& lineOfPoint) {
  const auto pointsRead = static_cast<int64_t>(lineOfPoint.size());
  if (pointsRead == 0) return {ProfileLoadKind::NoDataLine, {}, {}};
  if (const std::size_t bad = FirstPointOutOfOrder(profile.ProfileX); bad != 0) {
    const std::string text = OutOfOrderMessage(lineOfPoint[bad - 1], profile.ProfileX[bad],
                                               profile.ProfileX[bad - 1], request.decimalSeparator);
    EmptyProfile(profile);
    return Shown(ProfileLoadKind::OutOfOrder, text, messages);
  }
  for (std::size_t i = 2; i < profile.ProfileX.size(); ++i) {
    if (profile.ProfileX[i] == profile.ProfileX[i - 1]) ++counts.equalDistancePairs;
  }
  counts.reversed = TurnRoundIfFalling(profile);
  profile.PointCount = static_cast<int32_t>(pointsRead);
  if (!AllocProfileBuffers(profile, messages)) {
    return {ProfileLoadKind::OutOfMemory, std::string(msg::kLowMemoryForData), {}};
  }
  return {ProfileLoadKind::Loaded, {}, {}};
}

}  // namespace

bool IsNonDataLine(std::string_view line, char decimalSeparator) {
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == '\0' || c == '\n' || c == '\r') return false;
    const bool belowZero = c < '0' || c >= 128;  // bytes above 127 count as below '0'
    if (belowZero) {
      if (c != ' ' && c != '+' && c != '-' && c != static_cast<unsigned char>(decimalSeparator)) {
        return true;
      }
    } else if (c > ':' && c != 'E' && c != 'e') {
      return true;
    }
  }
  return false;
}

bool ParseDataLine(std::string_view line, int32_t xColumn, int32_t cbaColumn,
                   char decimalSeparator, double& x, double& cba) {
  double xValue = 0.0;
  double cbaValue = 0.0;
  if (SplitAndConvert(line, xColumn, cbaColumn, decimalSeparator, xValue, cbaValue) !=
      LineVerdict::Point) {
    return false;
  }
  x = xValue;
  cba = cbaValue;
  return true;
}

std::string OutOfOrderMessage(int64_t line, double x, double previousX, char decimalSeparator) {
  return std::string(msg::kOutOfOrderPrefix) + FormatInteger(line) + ": " +
         FormatGeneral(x, decimalSeparator) + std::string(msg::kOutOfOrderAfter) +
         FormatGeneral(previousX, decimalSeparator);
}

ProfileLoadOutcome ReadProfile(ProfileData& profile, SessionFlags& flags,
                               const ProfileReadRequest& request, MessageSink& messages,
                               ProfileReadReport* report) {
  LoadCounts counts(report);
  profile.XColumnIndex = request.xColumn;
  profile.CbaColumnIndex = request.cbaColumn;
  if (request.path.empty() && !request.standardInput) {
    return {ProfileLoadKind::OpenFailed, {}, SystemReason::FromErrno(ENOENT, {})};
  }
  profile.ProfilePath = request.path;

  // Line ends are handled by TextLineReader, so the file is opened as bytes.
  SystemReason reason;
  FileHandle file =
      request.standardInput ? OpenStandardInput(reason) : OpenRegularFile(request.path, reason);
  if (!file) return {ProfileLoadKind::OpenFailed, {}, reason};
  errno = 0;
  TextLineReader reader(file.get());
  // A file that opens but cannot be read counts as one that cannot be opened.
  if (!reader.Readable()) {
    return {ProfileLoadKind::OpenFailed, {}, SystemReason::FromErrno(errno, msg::kCannotBeRead)};
  }
  PointLines lines;
  if (std::optional<ProfileLoadOutcome> ended =
          ReadPoints(profile, flags, request, reader, messages, counts.counts, lines)) {
    return *ended;
  }
  file.reset();
  return ConcludeLoad(profile, request, messages, counts.counts, lines);
}

ProfileLoadOutcome ReadProfileText(ProfileData& profile, SessionFlags& flags,
                                   const ProfileReadRequest& request, std::string_view text,
                                   MessageSink& messages, ProfileReadReport* report) {
  LoadCounts counts(report);
  profile.XColumnIndex = request.xColumn;
  profile.CbaColumnIndex = request.cbaColumn;
  profile.ProfilePath = request.path;
  TextLineReader reader(text);
  PointLines lines;
  if (std::optional<ProfileLoadOutcome> ended =
          ReadPoints(profile, flags, request, reader, messages, counts.counts, lines)) {
    return *ended;
  }
  return ConcludeLoad(profile, request, messages, counts.counts, lines);
}

ProfileDefaults DefaultsForProfile(const ProfileData& profile, char decimalSeparator) {
  const int64_t m = profile.PointCount;
  ProfileDefaults defaults;
  defaults.endDepthText = FormatGeneral(0.2 * (profile.XMax - profile.XMin), decimalSeparator);
  defaults.lastNText = FormatInteger(m - 1);
  const int64_t step = (m + 49) / 100;
  defaults.stepText = FormatInteger(step < 1 ? 1 : step);
  defaults.endDepth = ParseDouble(defaults.endDepthText, decimalSeparator);
  defaults.lastN = static_cast<int32_t>(m - 1);
  defaults.step = static_cast<int32_t>(step < 1 ? 1 : step);
  return defaults;
}

}  // namespace quilmar
