// The sweep's parameters as numbers, and the checks that accept or refuse them.
//
// A front end reads its own inputs (the window's fields, the batch tool's options,
// Python's arguments); what it could not read as a number it passes on as the text it
// had, so that every front end refuses the same inputs, in the same order, with the
// same message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/outcome.h"

namespace quilmar {

enum class SweepKind {
  Completed,  // the results and the section of the N* on show are ready
  // Refusals of the parameters or of the loaded profile; the message was shown.
  NotANumber,          // one of the five inputs is no number
  EndDepthNotDeeper,   // |h1| >= |h2|
  FirstNTooSmall,      // N1 < 1
  LastNNotAboveFirst,  // min(N2, PointCount) <= N1
  StepTooLarge,        // N2 - N1 < step
  StepTooSmall,        // step < 1
  NoProfile,           // no profile loaded with its work arrays
  DepthRangeTooSmall,  // |h2 - h1| not above the point spacing
  TooManyLevels,       // more than MaxPoints depth levels
  // The grid rows could not be allocated (message shown; the work arrays are freed).
  OutOfMemory,
  Stopped,  // a stop request ended it after an N*
};
using SweepOutcome = Outcome<SweepKind>;

// True for the kinds that refuse what the user gave.
bool IsRefusal(SweepKind kind);

struct SweepParams {
  double startDepth = 0;  // h1, metres
  double endDepth = 0;    // h2, metres
  int32_t firstN = 0;     // N1
  int32_t lastN = 0;      // N2 as given; the sweep stops at the point count
  int32_t step = 0;
  int32_t threads = 0;  // for computing a section; 0: as many as the process may run
};

// One input as a front end read it: the number, or none and the text it had.
template <class Number>
struct ReadParam {
  std::optional<Number> value;
  std::string text;
};
struct ReadSweepParams {
  ReadParam<double> startDepth, endDepth;
  ReadParam<int32_t> firstN, lastN, step;
  int32_t threads = 0;
};

// The refusal of the first input that is no number or out of its range, in the order
// of the fields; none when all are good, and `params` then holds them. `pointCount`
// bounds N2.
std::optional<SweepOutcome> CheckSweepParams(const ReadSweepParams& read, int32_t pointCount,
                                             SweepParams& params);
// The same checks on numbers.
std::optional<SweepOutcome> CheckSweepParams(const SweepParams& params, int32_t pointCount);

// N2 beyond the profile is cut to its point count: the series has no more terms.
int32_t SweptLastN(int32_t lastN, int32_t pointCount);

// floor(0.75 * M / step) * step: the N* shown when a sweep ends (0 for a step below 1).
int32_t DefaultShownN(int32_t pointCount, int32_t step);

}  // namespace quilmar
