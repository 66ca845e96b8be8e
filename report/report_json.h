// The JSON document of a run: the program, its exit status and one entry per profile
// with its parameters, spacing, table, picks, warnings and files written. The format is
// described in docs/batch-json.md.
#pragma once

#include <string>
#include <vector>

#include "report/run_report.h"

namespace quilmar {

// The whole document, ending in a line feed; numbers in the shortest form that reads
// back exactly, missing values as null.
std::string RunReportJson(const std::vector<ProfileReport>& reports, int exitStatus, bool survey);

}  // namespace quilmar
