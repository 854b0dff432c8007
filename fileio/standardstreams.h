#pragma once

// A program started with standard input, output or error closed would
// hand out descriptor 0, 1 or 2 to the next file it opens, and then read
// or write that file as the stream. Each closed one is opened on
// /dev/null instead, and remembered as closed.
void occupyClosedStandardStreams();
bool standardStreamWasClosed(int fd);
