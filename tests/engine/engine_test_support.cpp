// Shared pieces of the engine tests.
#include "engine_test_support.h"
#include "tests/support/recording_message_sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>

namespace quilmar::testing_support {

namespace {

// Without a format argument to_chars writes the shortest digits that read back as the same double,
// with '.' whatever the locale, so a depth passes through the field text unchanged.
std::string ShortestText(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating zero, so the length comes from result.ptr.
  return std::string(buffer, result.ptr);
}

}  // namespace

std::vector<std::string> RecordingSweepHost::Messages() const {
  std::vector<std::string> messages;
  for (const std::string& call : calls) {
    // "Message:" is 8 characters, so substr(8) leaves the bare text; "Box:" entries are not
    // included.
    if (call.rfind("Message:", 0) == 0) messages.push_back(call.substr(8));
  }
  return messages;
}

int RecordingSweepHost::Count(const std::string& prefix) const {
  return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
    return c.rfind(prefix, 0) == 0;
  }));
}

void LoadSyntheticProfile(TngSession& session, int32_t pointCount, double spacing,
                          const std::function<double(int32_t)>& cba, double x0) {
  SetSessionStartValues(session, 300, 200);
  // Element 0 is a filler that keeps the arrays 1-based: three points at spacing 10 from x0 = 0
  // put 0, 10, 20 in elements 1 to 3, and XMax is 20.
  session.ProfileX.assign(1, 0.0);
  session.ProfileCba.assign(1, 0.0);
  for (int32_t i = 1; i <= pointCount; ++i) {
    session.ProfileX.push_back(x0 + (i - 1) * spacing);
    session.ProfileCba.push_back(cba(i));
  }
  session.PointCount = pointCount;
  session.XMin = x0;
  session.XMax = pointCount > 0 ? session.ProfileX[pointCount] : 0.0;
  RecordingMessageSink sink;
  // A failed ASSERT returns from this function only; the caller runs on unless it checks
  // HasFatalFailure.
  ASSERT_TRUE(AllocProfileBuffers(session, sink));
}

SweepFieldTexts Fields(double startDepth, double endDepth, int32_t firstN, int32_t lastN,
                       int32_t step) {
  return {ShortestText(startDepth), ShortestText(endDepth), std::to_string(firstN),
          std::to_string(lastN), std::to_string(step)};
}

void PrepareSection(SweepParts parts, double startDepth, double endDepth) {
  RecordingSweepHost host;
  // The '.' passed here must match the decimal separator that ShortestText writes.
  ASSERT_EQ(RunTngSweep(parts, Fields(startDepth, endDepth, 1, 2, 1), '.', host).kind,
            SweepKind::Completed)
      << (host.Messages().empty() ? std::string("stopped") : host.Messages().front());
}

}  // namespace quilmar::testing_support
