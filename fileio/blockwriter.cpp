#include "blockwriter.h"

#include <csignal>
#include <new>
#include <pthread.h>

std::thread threadWithoutSignals(std::function<void()> body)
{
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    try {
        std::thread thread(std::move(body));
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        return thread;
    } catch (...) {
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        throw;
    }
}

TBlockWriter::TBlockWriter(Write write) : write_(std::move(write))
{
    spare_.reserve(maxWaiting); // the thread then keeps a block without allocating
    thread_ = threadWithoutSignals([this] { run(); });
}

void TBlockWriter::push(const char* data, std::size_t size)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_.size() < maxWaiting; });
    std::vector<char> block;
    try {
        if (size > largestCopied)
            throw std::bad_alloc();
        if (!spare_.empty()) {
            block = std::move(spare_.back());
            spare_.pop_back();
        }
        block.assign(data, data + size);
        waiting_.push_back(std::move(block));
    } catch (const std::bad_alloc&) {
        // Written here, in its turn: the thread is idle once nothing waits.
        changed_.wait(lock, [this] { return waiting_.empty() && !writing_; });
        write_(data, size);
        return;
    }
    changed_.notify_all();
}

void TBlockWriter::finish()
{
    if (!thread_.joinable())
        return;
    {
        const std::lock_guard lock(mutex_);
        done_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void TBlockWriter::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return done_ || !waiting_.empty(); });
        if (waiting_.empty())
            return;
        std::vector<char> block = std::move(waiting_.front());
        waiting_.pop_front();
        writing_ = true;
        lock.unlock();
        write_(block.data(), block.size());
        lock.lock();
        writing_ = false;
        if (spare_.size() < maxWaiting)
            spare_.push_back(std::move(block));
        changed_.notify_all();
    }
}
