// scheduler-replay: one place turns every failure into one line on
// standard error and its exit status (exitstatus.h).
#include "classcheck.h"
#include "exitstatus.h"
#include "fdstream.h"
#include "interruptcleanup.h"
#include "replaycommandline.h"
#include "safetext.h"
#include "standardstreams.h"
#include "systemerror.h"

#include <csignal>
#include <iostream>
#include <malloc.h>
#include <new>
#include <unistd.h>

namespace {

// Written without allocating: it also reports that memory ran out.
int fail(int status, const char* message)
{
    static const char prefix[] = "scheduler-replay: ошибка: ";
    std::cout.flush();
    writeAllTo(STDERR_FILENO, prefix, sizeof prefix - 1);
    writeAllTo(STDERR_FILENO, message, std::char_traits<char>::length(message));
    writeAllTo(STDERR_FILENO, "\n", 1);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    // The tool's threads share one heap. A thread's heap of its own reserves
    // 64 MiB of address space, which a limit on it (as a grader sets) cannot
    // give, and the C library then tries again at each of that thread's
    // allocations: a full log's text took minutes.
    mallopt(M_ARENA_MAX, 1);
    try {
        occupyClosedStandardStreams();
        std::signal(SIGPIPE, SIG_IGN);
        installInterruptCleanup();
        const TCommandLine line = parseCommandLine(argc, argv);
        if (line.text) {
            if (const int error = writeAllTo(STDOUT_FILENO, line.text->data(), line.text->size()))
                throw TReplayFailure(replayOutputFailed, "стандартный вывод: " + systemReason(error));
            return replayDone;
        }
        if (!line.options.checkClass.empty())
            return checkClass(line.options.checkClass[0], line.options.checkClass[1], line.options.grades);
        if (line.options.generate)
            return writeGeneratedScenario(line.options);
        return replayScenario(line.options, std::cerr);
    } catch (const TReplayFailure& failure) {
        return fail(failure.status(), failure.what());
    } catch (const std::bad_alloc&) {
        return fail(replayOutOfMemory, "не хватило памяти");
    } catch (const std::exception& error) {
        return fail(replayOutputFailed, terminalText(error.what(), 200).c_str());
    }
}
