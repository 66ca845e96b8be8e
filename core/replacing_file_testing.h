// For tests only: makes ReplacingFile use named temporary files, as it does on a file
// system without nameless ones, so that path can be tested where O_TMPFILE works.
#pragma once

namespace quilmar::replacing_file_testing {

void UseNamedTemporaries(bool named);

}  // namespace quilmar::replacing_file_testing
