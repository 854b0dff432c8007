#include "fdstream.h"

#include "blockwriter.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

constexpr std::size_t bufferSize = 1u << 16;
// Past this much, a file's bytes are sent towards the disk as they come.
constexpr long long writebackStep = 4ll << 20;

} // namespace

// Sends a file's written bytes towards the disk from a thread of its own,
// so that the sync after the last byte has little left to wait for: a long
// output (a full log is 34 MB) spent as long in that sync as in being made.
// A file that is synced at its end is synced here as it grows (the disk's
// own flush, not the writing of the pages, took most of the final sync, even
// with every page already sent), and a failure is kept for the caller; on
// one read back the bytes are only started towards the disk, a hint that
// does nothing on a pipe or a terminal.
class TWriteback {
public:
    TWriteback(int fd, bool syncs) : fd_(fd), syncs_(syncs)
    {
        thread_.start([this] { run(); });
    }
    TWriteback(const TWriteback&) = delete;
    TWriteback& operator=(const TWriteback&) = delete;
    ~TWriteback() { stop(); }

    // Ends the thread: the errno of the first failed sync, or 0.
    int stop()
    {
        if (thread_.joinable()) {
            {
                const std::lock_guard lock(mutex_);
                done_ = true;
            }
            wake_.notify_one();
            thread_.join();
        }
        return error_;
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
            if (!syncs_)
                ::sync_file_range(fd_, from, end - from, SYNC_FILE_RANGE_WRITE);
            else if (error_ == 0 && ::fdatasync(fd_) != 0)
                error_ = errno;
            from = end;
        }
    }

    int fd_;
    bool syncs_;
    int error_ = 0; // written by the thread alone until it is joined
    std::mutex mutex_;
    std::condition_variable wake_;
    long long end_ = 0;
    bool done_ = false;
    TQuietThread thread_;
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

TFdStreamBuf::TFdStreamBuf(int fd, TEnd end) : fd_(fd), end_(end), buffer_(bufferSize)
{
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

TFdStreamBuf::~TFdStreamBuf()
{
    writer_.reset();
}

int TFdStreamBuf::finish()
{
    finishing_ = true;
    flushAll();
    writer_.reset();
    if (writeback_) {
        const int error = writeback_->stop();
        writeback_.reset();
        // A sync's failure is told once: the last sync may no longer see it.
        if (error_ == 0)
            error_ = error;
    }
    return error_;
}

bool TFdStreamBuf::toWriter(std::size_t size)
{
    // An output of one block has it written at once; a longer one goes on
    // being made while the blocks before are written.
    if (!writer_ && !writerRefused_ && !finishing_ && size <= TBlockWriter::largestCopied) {
        try {
            writer_ = std::make_unique<TBlockWriter>([this](const char* block, std::size_t n) { writeNow(block, n); });
        } catch (const std::exception&) {
            writerRefused_ = true;
        }
    }
    return writer_ != nullptr;
}

bool TFdStreamBuf::writeOut(const char* data, std::size_t size)
{
    if (size == 0)
        return error_ == 0;
    if (toWriter(size))
        writer_->push(data, size);
    else
        writeNow(data, size);
    return error_ == 0;
}

bool TFdStreamBuf::writeBlock(std::string& block)
{
    if (!flushAll())
        return false;
    if (block.size() >= buffer_.size() / 2 && toWriter(block.size())) {
        writer_->push(block);
        return error_ == 0;
    }
    const bool written = writeOut(block.data(), block.size());
    block.clear();
    return written;
}

void TFdStreamBuf::writeNow(const char* data, std::size_t size)
{
    if (error_ == 0)
        error_ = writeAllTo(fd_, data, size);
    const long long before = written_;
    written_ += static_cast<long long>(size);
    if (error_ == 0 && !writebackRefused_ && written_ / writebackStep != before / writebackStep) {
        // Without memory or a thread to spare the bytes wait for the sync.
        try {
            if (!writeback_)
                writeback_ = std::make_unique<TWriteback>(fd_, end_ == TEnd::synced);
            writeback_->upTo(written_ / writebackStep * writebackStep);
        } catch (const std::exception&) {
            writebackRefused_ = true;
        }
    }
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
