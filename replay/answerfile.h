#pragma once

#include "answerlines.h"

#include <string>

// Which files an answer may be read from: a roster may be any readable
// file (a pipe too); an answer named on the command line only a regular
// file, through a symbolic link too; one found in a class's folder only a
// regular file that is not a link.
enum class TAnswerSource { anyFile, regularFile, regularNotLink };

// The text of an answer file, read whole: a student's table, at most
// 256 MiB. Throws TReplayFailure (replayUnreadable) with the reason.
std::string readAnswer(const std::string& path, TAnswerSource source = TAnswerSource::anyFile);

// An answer file read a block at a time as its lines are asked for. It is
// opened and checked at once, as readAnswer() checks it (a file over
// 256 MiB is refused here); a failure then, or while reading, throws
// TReplayFailure (replayUnreadable) with the reason.
class TAnswerFile : public TAnswerLines {
public:
    TAnswerFile(const std::string& path, TAnswerSource source);
    TAnswerFile(const TAnswerFile&) = delete;
    TAnswerFile& operator=(const TAnswerFile&) = delete;
    ~TAnswerFile() override;

    // The rest of the file's bytes, as they are.
    std::string rest();

protected:
    bool readMore(std::string& to) override;

private:
    [[noreturn]] void fail(const std::string& reason) const;

    std::string path_;
    int fd_ = -1;
    std::size_t read_ = 0;
};
