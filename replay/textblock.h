#pragma once

#include "fdstream.h"

#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

// Text gathered into blocks of about 64 KiB, each handed to the stream in
// one write: a full log or chart is a million short pieces, and a stream
// call for each (its sentry, its virtual calls) cost more than the bytes.
class TTextBlock {
public:
    explicit TTextBlock(std::ostream& out) : out_(out), fdOut_(dynamic_cast<TFdStreamBuf*>(out.rdbuf()))
    {
        text_.reserve(blockRoom);
    }
    TTextBlock(const TTextBlock&) = delete;
    TTextBlock& operator=(const TTextBlock&) = delete;
    ~TTextBlock() { flush(); }

    TTextBlock& operator<<(std::string_view piece)
    {
        text_.append(piece);
        return *this;
    }
    TTextBlock& operator<<(char c)
    {
        text_.push_back(c);
        return *this;
    }
    TTextBlock& operator<<(std::int64_t number)
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        text_.append(digits, static_cast<std::size_t>(end - digits));
        return *this;
    }
    TTextBlock& operator<<(int number) { return *this << static_cast<std::int64_t>(number); }
    // Where a caller makes a piece in place.
    std::string& text() { return text_; }

    // Ends a piece: writes the block out once it is full.
    void pieceDone()
    {
        if (text_.size() >= blockSize)
            flush();
    }
    // An output file's stream takes the block itself, without a copy.
    void flush()
    {
        if (fdOut_)
            fdOut_->writeBlock(text_);
        else
            out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
        text_.clear();
        text_.reserve(blockRoom);
    }

private:
    static constexpr std::size_t blockSize = std::size_t {1} << 16;
    // Room for the last piece past blockSize too (a few hundred log rows):
    // a block that outgrew its room was copied into one twice its size.
    static constexpr std::size_t blockRoom = blockSize + (blockSize >> 1);
    std::ostream& out_;
    TFdStreamBuf* fdOut_; // null: another kind of stream
    std::string text_;
};
