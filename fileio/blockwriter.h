#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <pthread.h>
#include <string>
#include <vector>

// A thread of the output's own, with every signal blocked (the tool's
// handlers run where they always did) and a small stack: under a limit on
// the address space a thread's default 8 MiB stack would take the memory
// the replay needs. Throws std::system_error when no thread can be had.
class TQuietThread {
public:
    TQuietThread() = default;
    TQuietThread(const TQuietThread&) = delete;
    TQuietThread& operator=(const TQuietThread&) = delete;
    ~TQuietThread(); // joins

    void start(std::function<void()> body);
    bool joinable() const { return started_; }
    void join();

private:
    static void* run(void* self);

    std::function<void()> body_;
    pthread_t thread_ {};
    bool started_ = false;
};

// Hands blocks of bytes to `write` on a thread of its own, in order, so that
// the caller goes on making the next block while the kernel takes this one
// (taking a full log's pages into the page cache cost as long as making its
// text). At most a few blocks wait; a block that cannot be copied for want
// of memory, or one too long to be copied cheaply, is written by the caller
// once the queue is empty.
class TBlockWriter {
public:
    using Write = std::function<void(const char*, std::size_t)>;
    static constexpr std::size_t largestCopied = std::size_t {1} << 20;

    explicit TBlockWriter(Write write); // throws std::system_error without a thread
    TBlockWriter(const TBlockWriter&) = delete;
    TBlockWriter& operator=(const TBlockWriter&) = delete;
    ~TBlockWriter() { finish(); }

    void push(const char* data, std::size_t size);
    // Takes `block` whole, leaving in its place an empty one with room.
    void push(std::string& block);
    // Writes every block given and ends the thread.
    void finish();

private:
    static constexpr std::size_t maxWaiting = 8;

    void run();

    Write write_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> waiting_;
    std::vector<std::string> spare_; // written blocks, kept for the next ones
    bool writing_ = false;
    bool done_ = false;
    TQuietThread thread_;
};
