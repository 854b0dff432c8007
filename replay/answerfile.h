#pragma once

#include <string>

// Which files an answer may be read from: a roster may be any readable
// file (a pipe too); an answer named on the command line only a regular
// file, through a symbolic link too; one found in a class's folder only a
// regular file that is not a link.
enum class TAnswerSource { anyFile, regularFile, regularNotLink };

// The text of an answer file, read whole: a student's table, at most
// 256 MiB. Throws TReplayFailure (replayUnreadable) with the reason.
std::string readAnswer(const std::string& path, TAnswerSource source = TAnswerSource::anyFile);
