#pragma once

#include "replaytool.h"

#include <optional>
#include <string>

// What the command line asks for: a run with these options, or a text to
// print (--help, --version) and exit with status 0.
struct TCommandLine {
    TReplayOptions options;
    std::optional<std::string> text;
};

// Throws TReplayFailure (replayBadArguments) with a Russian message for a
// command line it cannot understand.
TCommandLine parseCommandLine(int argc, const char* const* argv);
