#pragma once

#include <atomic>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

class TBlockWriter;
class TWriteback;

// An output stream onto a file descriptor that keeps the first error of
// any write: a caller asks error() after the last byte, instead of
// trusting a stream whose state nobody checks.
class TFdStreamBuf : public std::streambuf {
public:
    // What becomes of the written bytes once the last one is: `synced`, the
    // file is synced to the disk, so that its bytes are made durable as they
    // come; `readBack`, a staging file read back, so that they are only
    // started towards the disk.
    enum class TEnd { synced, readBack };

    explicit TFdStreamBuf(int fd, TEnd end = TEnd::readBack);
    TFdStreamBuf(const TFdStreamBuf&) = delete;
    TFdStreamBuf& operator=(const TFdStreamBuf&) = delete;
    ~TFdStreamBuf() override;

    // Writes out what is buffered; false when error() is already set.
    bool flushAll();
    // Writes `block` after what is buffered, taking the string itself where
    // it can (an empty one with room is left in its place); false when
    // error() is already set.
    bool writeBlock(std::string& block);
    // Writes out everything and stops sending the bytes towards the disk,
    // keeping the first error of either: the caller syncs or closes the
    // descriptor next. 0, or that errno.
    int finish();
    int error() const { return error_; } // errno of the first failed write, or 0

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override;

private:
    bool writeOut(const char* data, std::size_t size);
    // Whether a block of `size` bytes goes to the writer's thread, started
    // for it when there is none yet.
    bool toWriter(std::size_t size);
    // On the writer's thread once there is one.
    void writeNow(const char* data, std::size_t size);

    int fd_;
    TEnd end_;
    std::atomic<int> error_ = 0;
    std::vector<char> buffer_;
    long long written_ = 0; // bytes handed to the descriptor
    std::unique_ptr<TWriteback> writeback_; // once a long output is under way
    bool writebackRefused_ = false; // no thread could be had for it
    bool finishing_ = false;
    std::unique_ptr<TBlockWriter> writer_; // once a block is written before the last
    bool writerRefused_ = false; // no thread could be had: the bytes are written here
};

class TFdStream : public std::ostream {
public:
    explicit TFdStream(int fd, TFdStreamBuf::TEnd end = TFdStreamBuf::TEnd::readBack)
        : std::ostream(nullptr), buf_(fd, end)
    {
        rdbuf(&buf_);
    }
    // Everything written has reached the descriptor: 0, or the errno of the
    // first failure.
    int finish() { return buf_.finish(); }

private:
    TFdStreamBuf buf_;
};

// Writes all of `size` bytes, retrying after interruptions; the errno of
// a failure, or 0.
int writeAllTo(int fd, const char* data, std::size_t size);
