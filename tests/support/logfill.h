#pragma once

class TStatusLog;

namespace test_support {

// Appends rows of one task "filler" (priority 1, "Готов", 12:00:00) until
// the log holds `rows` rows, as a long run would.
void fillLogTo(TStatusLog& log, int rows);

} // namespace test_support
