#pragma once

class TSession;
class TStatusLog;

namespace test_support {

// Appends rows of one task "filler" (priority 1, "Готов", 12:00:00) until
// the log holds `rows` rows, as a long run would.
void fillLogTo(TStatusLog& log, int rows);
// The same for the log of a session, whose observers hear nothing of it.
void fillLogTo(TSession& session, int rows);

} // namespace test_support
