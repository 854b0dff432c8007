#include "blockwriter.h"

#include <csignal>
#include <new>
#include <system_error>

namespace {

constexpr std::size_t quietStack = std::size_t {256} << 10;

} // namespace

void TQuietThread::start(std::function<void()> body)
{
    body_ = std::move(body);
    pthread_attr_t attributes;
    if (const int error = pthread_attr_init(&attributes))
        throw std::system_error(error, std::generic_category());
    pthread_attr_setstacksize(&attributes, quietStack);
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    const int error = pthread_create(&thread_, &attributes, &TQuietThread::run, this);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    pthread_attr_destroy(&attributes);
    if (error)
        throw std::system_error(error, std::generic_category());
    started_ = true;
}

TQuietThread::~TQuietThread()
{
    join();
}

void TQuietThread::join()
{
    if (!started_)
        return;
    pthread_join(thread_, nullptr);
    started_ = false;
}

void* TQuietThread::run(void* self)
{
    static_cast<TQuietThread*>(self)->body_();
    return nullptr;
}

TBlockWriter::TBlockWriter(Write write) : write_(std::move(write))
{
    spare_.reserve(maxWaiting); // the thread then keeps a block without allocating
    thread_.start([this] { run(); });
}

void TBlockWriter::push(const char* data, std::size_t size)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_.size() < maxWaiting; });
    if (size <= largestCopied) {
        try {
            std::string block;
            if (!spare_.empty()) {
                block = std::move(spare_.back());
                spare_.pop_back();
            }
            block.assign(data, size);
            waiting_.push_back(std::move(block));
            changed_.notify_all();
            return;
        } catch (const std::bad_alloc&) {
        }
    }
    // Written here, in its turn: the thread is idle once nothing waits.
    changed_.wait(lock, [this] { return waiting_.empty() && !writing_; });
    write_(data, size);
}

void TBlockWriter::push(std::string& block)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_.size() < maxWaiting; });
    try {
        std::string next;
        if (!spare_.empty()) {
            next = std::move(spare_.back());
            spare_.pop_back();
        }
        waiting_.push_back(std::move(block));
        block = std::move(next);
        block.clear();
        changed_.notify_all();
        return;
    } catch (const std::bad_alloc&) {
    }
    changed_.wait(lock, [this] { return waiting_.empty() && !writing_; });
    write_(block.data(), block.size());
    block.clear();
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
        std::string block = std::move(waiting_.front());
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
