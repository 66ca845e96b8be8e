// The batch tool's run from a station table: reads the stations, makes the lines, cuts a
// profile along each, runs them as profiles (several as a survey) and writes the source map.
#pragma once

#include "cli/batch_options.h"
#include "cli/batch_run.h"

namespace quilmar {

// Everything is checked before anything is written: a bad table, column, line or output
// ends with one message and status 2 (1 when a file cannot be read or written).
int RunStationLines(const BatchOptions& options, const BatchOutput& output);

}  // namespace quilmar
