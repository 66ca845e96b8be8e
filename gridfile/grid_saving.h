// Saving the current section of the session as a grid file named after its N*.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quilmar {

class MessageSink;
struct TngSession;

// The grid-name text without its extension, "_", N* in at least four digits, ".grd".
std::string GridFileNameForN(std::string_view gridNameText, int32_t nStar);

// Completes GridHeader from the session, writes the section of NCurrent (the transpose
// of GridRows: file row r gathers entry r of every point) and reports the outcome in a
// plain message. Does nothing while ResultsReady is false. Returns true when written.
bool SaveCurrentGrid(TngSession& session, std::string_view gridNameText, MessageSink& messages);

}  // namespace quilmar
