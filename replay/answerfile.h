#pragma once

#include <string>

// The text of an answer file, read whole: a student's table, at most
// 256 MiB. Throws TReplayFailure (replayUnreadable) with the reason.
std::string readAnswer(const std::string& path);
