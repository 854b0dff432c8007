#pragma once

#include <string>
#include <vector>

// The logins of a class roster: UTF-8, one a line, surrounding blanks
// trimmed, blank lines and lines starting with "#" skipped. Throws
// TReplayFailure (replayUnreadable) with "ROSTER:LINE: reason" for the
// first login that is no safe file name (empty, a slash, "..", a leading
// dot, a control character, broken UTF-8, too long) or that repeats, and
// for a roster that cannot be read.
std::vector<std::string> readRoster(const std::string& path);

// --generate --class: DIR/LOGIN.scenario for every login, each exactly
// what --generate with --seed LOGIN writes, each replaced whole. Nothing
// is written unless every line of the roster is good. Each opens with
// `header` (the algorithm it is to be solved under, or nothing).
int writeRosterExercises(
    const std::string& roster, const std::string& outputDir, int tasks, bool events, const std::string& header = {});
