#pragma once

#include "fdstream.h"
#include "fileidentity.h"

#include <memory>
#include <string>

// One output of the tool, written whole or not at all. The content goes to
// a staging file first; commit() then puts it where the path names:
// - a regular file (one link, ours) or a missing one: the staging file
//   beside it, with the old file's mode, renamed over it;
// - anything else (a device, a FIFO, a symbolic link, a file with other
//   links or another owner, "-" for standard output): copied in place from
//   a staging file in the temporary folder, so the thing itself stays.
// Every failure throws TReplayFailure (replayOutputFailed).
class TOutputFile {
public:
    // A FIFO with no reader: the tool waits for one, as a shell's
    // redirection does; the window, which must not stop answering, refuses.
    enum class TReaders { waitForOne, refuseWhenNone };

    explicit TOutputFile(std::string path, TReaders readers = TReaders::waitForOne);
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;
    ~TOutputFile(); // removes a staging file never committed

    const std::string& path() const { return path_; }
    const TFileIdentity& identity() const { return identity_; }
    bool isStandardOutput() const { return path_ == "-"; }

    // Opens the staging file.
    void open();
    std::ostream& stream() { return *stream_; }
    // Checks every staged byte reached the staging file.
    void finishStaging();
    void commit();

private:
    [[noreturn]] void fail(int error) const;
    void classify();
    void commitByRename();
    void commitInPlace();

    int openInPlace() const;

    std::string path_;
    TReaders readers_;
    TFileIdentity identity_;
    bool byRename_ = false;
    unsigned existingMode_ = 0;
    bool hadMode_ = false;
    std::string stagingPath_; // by rename: the named staging file
    int slot_ = -1;
    int fd_ = -1;
    std::unique_ptr<TFdStream> stream_;
};
