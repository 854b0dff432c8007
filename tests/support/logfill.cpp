#include "logfill.h"

#include "sessionfixture.h"
#include "statuslog.h"

namespace test_support {

void fillLogTo(TStatusLog& log, int rows)
{
    const TTask filler("filler", 1, 1);
    while (log.rowCount() < rows)
        log.writeTaskToTable(filler, nullptr, {12, 0, 0});
}

void fillLogTo(TSession& session, int rows)
{
    fillLogTo(TSessionFixture::log(session), rows);
}

} // namespace test_support
