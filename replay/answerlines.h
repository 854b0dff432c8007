#pragma once

#include <optional>
#include <string>
#include <string_view>

// The lines of an answer one at a time, so that checking a long answer
// never holds all of it: split at each line break, a carriage return
// before the break dropped, and a last line without a break kept when it
// holds anything.
class TAnswerLines {
public:
    virtual ~TAnswerLines() = default;
    // The next line, or none after the last; valid until the next call.
    std::optional<std::string_view> next();

protected:
    // The next bytes of the answer appended to `to`; false at its end.
    virtual bool readMore(std::string& to) = 0;

private:
    std::string text_; // what was read and not yet split
    std::size_t from_ = 0; // where the next line starts in text_
    bool ended_ = false;
};

// An answer already in memory, which must outlive it.
class TTextLines : public TAnswerLines {
public:
    explicit TTextLines(std::string_view text) : text_(text) { }

protected:
    bool readMore(std::string& to) override;

private:
    std::string_view text_;
    std::size_t from_ = 0;
};
