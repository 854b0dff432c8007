#include "fdstream.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr std::size_t bufferSize = 1u << 16;

} // namespace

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

bool TFdStreamBuf::writeOut(const char* data, std::size_t size)
{
    if (error_ == 0)
        error_ = writeAllTo(fd_, data, size);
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
