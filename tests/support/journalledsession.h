#pragma once

#include "journal.h"
#include "session.h"

namespace test_support {

// A session whose log has its header row, with a journal as its first
// observer; a test adds its other observers after it, in the window's way.
struct TJournalledSession {
    TJournalledSession()
    {
        session.writeLogHeader();
        session.addObserver(&journal);
    }
    TJournalledSession(const TJournalledSession&) = delete;
    TJournalledSession& operator=(const TJournalledSession&) = delete;

    TSession session;
    TJournal journal {"p", "d"};
};

} // namespace test_support
