// The survey's CSV table: one line per profile with its points, spacing, pick and
// warnings, or the error that stopped it.
#pragma once

#include <string>
#include <vector>

#include "report/run_report.h"

namespace quilmar {

// "file,status,points,spacing_mean_m,...": the header and one line per report, in
// order; texts quoted as CSV quotes them (RFC 4180), several warnings joined by "; ".
std::string SurveyTableCsv(const std::vector<ProfileReport>& reports);

// A CSV field: as it is, or in double quotes (inner quotes doubled) when it holds a
// comma, a quote or a line break.
std::string CsvField(const std::string& text);

}  // namespace quilmar
