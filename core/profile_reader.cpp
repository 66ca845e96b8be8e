// Reading a gravity profile file into the session, and the parameter defaults it suggests.
#include "core/profile_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/message_sink.h"
#include "core/number_text.h"
#include "core/text_line_reader.h"
#include "core/tng_session.h"

namespace quilmar {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens only a regular file: a FIFO would block the open and a device such as /dev/zero
// would never end, so both count as files that cannot be opened.
FileHandle OpenRegularFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) ::close(fd);
  return FileHandle(file);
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
  if (fieldCount < 2) return false;
  if (xColumn < 0 || cbaColumn < 0 || xColumn >= fieldCount || cbaColumn >= fieldCount) {
    return false;
  }
  const std::optional<double> xValue = ParseDouble(xField, decimalSeparator);
  const std::optional<double> cbaValue = ParseDouble(cbaField, decimalSeparator);
  if (!xValue || !cbaValue) return false;
  x = *xValue;
  cba = *cbaValue;
  return true;
}

ProfileLoadOutcome ReadProfile(TngSession& session, const ProfileReadRequest& request,
                               MessageSink& messages) {
  session.XColumnIndex = request.xColumn;
  session.CbaColumnIndex = request.cbaColumn;
  if (request.path.empty()) return ProfileLoadOutcome::OpenFailed;
  session.ProfilePath = request.path;

  // Text mode is emulated by TextLineReader, so the file is opened as bytes.
  FileHandle file = OpenRegularFile(request.path);
  if (!file) return ProfileLoadOutcome::OpenFailed;
  TextLineReader reader(file.get());
  // A directory opens but cannot be read: that is a file that cannot be opened.
  if (!reader.Readable()) return ProfileLoadOutcome::OpenFailed;

  session.ResultsReady = false;
  session.ProfileX.clear();
  session.ProfileCba.clear();
  session.XMin = 1e38;
  session.XMax = -1e38;
  session.ProfileX.push_back(0.0);
  session.ProfileCba.push_back(0.0);
  session.PointCount = 0;

  char buffer[kLineBufferSize];
  int64_t pointsRead = 0;
  for (;;) {
    std::memset(buffer, 0, sizeof buffer);
    const std::size_t stored = reader.ReadPiece(buffer);
    if (stored == 0) break;  // end of file: the emptied buffer would be skipped anyway
    // The line ends at its first NUL, like the C text it stands for.
    const std::size_t length = std::min(stored, std::string_view(buffer, stored).find('\0'));
    if (length == 0 || buffer[0] == '/') continue;
    NormaliseLine(buffer, length, request.decimalSeparator);
    const std::string_view line(buffer, length);
    if (static_cast<unsigned char>(line[0]) < ' ') continue;
    if (line.find('"') != std::string_view::npos) continue;
    if (IsNonDataLine(line, request.decimalSeparator)) continue;
    double x = 0.0;
    double cba = 0.0;
    if (!ParseDataLine(line, request.xColumn, request.cbaColumn, request.decimalSeparator, x,
                       cba)) {
      continue;
    }
    session.ProfileX.push_back(x);
    // The first point sets both extremes: its x may lie beyond the start values of 1e38.
    if (pointsRead == 0 || x < session.XMin) session.XMin = x;
    if (pointsRead == 0 || x > session.XMax) session.XMax = x;
    session.ProfileCba.push_back(cba);
    ++pointsRead;
    if (pointsRead > session.MaxPoints) {
      messages.ShowMessage("Error - Number of input point is greater then 10000");
      return ProfileLoadOutcome::TooManyPoints;
    }
  }
  file.reset();

  if (pointsRead == 0) return ProfileLoadOutcome::NoDataLine;
  session.PointCount = static_cast<int32_t>(pointsRead);
  if (!AllocProfileBuffers(session, messages)) return ProfileLoadOutcome::OutOfMemory;
  return ProfileLoadOutcome::Loaded;
}

std::string Label6Caption(int32_t pointCount) {
  return "End number of Fourier coeff. N*(max " +
         FormatInteger(static_cast<int64_t>(pointCount) - 1) + ")";
}

ProfileDefaults DefaultsForProfile(const TngSession& session, char decimalSeparator) {
  const int64_t m = session.PointCount;
  ProfileDefaults defaults;
  defaults.endDepthText = FormatGeneral(0.2 * (session.XMax - session.XMin), decimalSeparator);
  defaults.lastNText = FormatInteger(m - 1);
  const int64_t step = (m + 49) / 100;
  defaults.stepText = FormatInteger(step < 1 ? 1 : step);
  defaults.label6Caption = Label6Caption(session.PointCount);
  return defaults;
}

}  // namespace quilmar
