#include "fdstream.h"

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::size_t bufferSize = 1u << 16;
// Past this much, a file's bytes are sent towards the disk as they come.
constexpr long long writebackStep = 4ll << 20;

} // namespace

// Sends a file's written bytes towards the disk from a thread of its own,
// so that the sync after the last byte has little left to wait for: a long
// output (a full log is 34 MB) spent as long in that sync as in being made.
// A hint only: on a pipe or a terminal it does nothing, and the sync still
// reports every failure.
class TWriteback {
public:
    explicit TWriteback(int fd) : fd_(fd)
    {
        // The thread takes no signal: the tool's handlers run where they always did.
        sigset_t all;
        sigset_t previous;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &previous);
        try {
            thread_ = std::thread([this] { run(); });
        } catch (...) {
            pthread_sigmask(SIG_SETMASK, &previous, nullptr);
            throw;
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    TWriteback(const TWriteback&) = delete;
    TWriteback& operator=(const TWriteback&) = delete;
    ~TWriteback()
    {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    void upTo(long long end)
    {
        {
            const std::lock_guard lock(mutex_);
            end_ = end;
        }
        wake_.notify_one();
    }

private:
    void run()
    {
        long long from = 0;
        for (;;) {
            long long end = 0;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return done_ || end_ > from; });
                if (done_)
                    return;
                end = end_;
            }
            ::sync_file_range(fd_, from, end - from, SYNC_FILE_RANGE_WRITE);
            from = end;
        }
    }

    int fd_;
    std::mutex mutex_;
    std::condition_variable wake_;
    long long end_ = 0;
    bool done_ = false;
    std::thread thread_;
};

int writeAllTo(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

TFdStreamBuf::TFdStreamBuf(int fd) : fd_(fd), buffer_(bufferSize)
{
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

TFdStreamBuf::~TFdStreamBuf() = default;

void TFdStreamBuf::endWriteback()
{
    writeback_.reset();
}

bool TFdStreamBuf::writeOut(const char* data, std::size_t size)
{
    if (error_ == 0)
        error_ = writeAllTo(fd_, data, size);
    const long long before = written_;
    written_ += static_cast<long long>(size);
    if (error_ == 0 && !writebackRefused_ && written_ / writebackStep != before / writebackStep) {
        // Without memory or a thread to spare the bytes wait for the sync.
        try {
            if (!writeback_)
                writeback_ = std::make_unique<TWriteback>(fd_);
            writeback_->upTo(written_ / writebackStep * writebackStep);
        } catch (const std::exception&) {
            writebackRefused_ = true;
        }
    }
    return error_ == 0;
}

bool TFdStreamBuf::flushAll()
{
    const bool ok = writeOut(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return ok;
}

TFdStreamBuf::int_type TFdStreamBuf::overflow(int_type c)
{
    if (!flushAll())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize TFdStreamBuf::xsputn(const char* data, std::streamsize size)
{
    const auto room = static_cast<std::streamsize>(epptr() - pptr());
    if (size <= room) {
        std::memcpy(pptr(), data, static_cast<std::size_t>(size));
        pbump(static_cast<int>(size));
        return size;
    }
    if (!flushAll())
        return 0;
    if (size < static_cast<std::streamsize>(buffer_.size()) / 2) {
        std::memcpy(pptr(), data, static_cast<std::size_t>(size));
        pbump(static_cast<int>(size));
        return size;
    }
    return writeOut(data, static_cast<std::size_t>(size)) ? size : 0;
}

int TFdStreamBuf::sync()
{
    return flushAll() ? 0 : -1;
}
