// Saving the current section of the session as a grid file named after its N*.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/outcome.h"
#include "core/profile_data.h"
#include "core/session_flags.h"
#include "engine/section_data.h"
#include "engine/sweep_record.h"
#include "engine/sweep_results.h"

namespace quilmar {

class MessageSink;

// The grid-name text without its extension, "_", N* in at least four digits, ".grd".
std::string GridFileNameForN(std::string_view gridNameText, int32_t nStar);

enum class GridSaveKind {
  Saved,        // "Grid NAME saved OK" was shown
  NoResults,    // nothing done, nothing shown: no finished sweep
  OpenFailed,   // "Error by opening %s file: NAME" was shown
  WriteFailed,  // "Error by writing to file: NAME" was shown
};
struct GridSaveOutcome : Outcome<GridSaveKind> {
  std::string fileName;  // the grid's name with its N*; empty for NoResults
};

// What saving reads (the profile's extent, NCurrent, ResultsReady) and writes (the
// section's GridHeader). A record made of these parts (the session) converts to them.
struct SectionSaveParts {
  const ProfileData& profile;
  SectionData& section;
  const SweepResults& results;
  const SessionFlags& flags;

  SectionSaveParts(const ProfileData& p, SectionData& s, const SweepResults& r,
                   const SessionFlags& f)
      : profile(p), section(s), results(r), flags(f) {}
  template <SweepRecord Record>
  SectionSaveParts(Record& record)  // implicit on purpose: a session is its parts
      : profile(record), section(record), results(record), flags(record) {}
};

// Completes GridHeader from the session, writes the section of NCurrent (the transpose
// of GridRows: file row r gathers entry r of every point) and reports the outcome in a
// plain message. Does nothing while ResultsReady is false.
GridSaveOutcome SaveCurrentGrid(SectionSaveParts parts, std::string_view gridNameText,
                                MessageSink& messages);

}  // namespace quilmar
