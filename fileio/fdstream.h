#pragma once

#include <memory>
#include <ostream>
#include <streambuf>
#include <vector>

class TWriteback;

// An output stream onto a file descriptor that keeps the first error of
// any write: a caller asks error() after the last byte, instead of
// trusting a stream whose state nobody checks.
class TFdStreamBuf : public std::streambuf {
public:
    explicit TFdStreamBuf(int fd);
    TFdStreamBuf(const TFdStreamBuf&) = delete;
    TFdStreamBuf& operator=(const TFdStreamBuf&) = delete;
    ~TFdStreamBuf() override;

    // Writes out what is buffered; false, with error() set, when it could not.
    bool flushAll();
    // Stops sending the written bytes towards the disk: the caller syncs
    // or closes the descriptor next.
    void endWriteback();
    int error() const { return error_; } // errno of the first failed write, or 0

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override;

private:
    bool writeOut(const char* data, std::size_t size);

    int fd_;
    int error_ = 0;
    std::vector<char> buffer_;
    long long written_ = 0; // bytes handed to the descriptor
    std::unique_ptr<TWriteback> writeback_; // once a long output is under way
    bool writebackRefused_ = false; // no thread could be had for it
};

class TFdStream : public std::ostream {
public:
    explicit TFdStream(int fd) : std::ostream(nullptr), buf_(fd) { rdbuf(&buf_); }
    // Everything written has reached the descriptor: 0, or the errno of the
    // first failure.
    int finish()
    {
        buf_.flushAll();
        buf_.endWriteback();
        return buf_.error();
    }

private:
    TFdStreamBuf buf_;
};

// Writes all of `size` bytes, retrying after interruptions; the errno of
// a failure, or 0.
int writeAllTo(int fd, const char* data, std::size_t size);
