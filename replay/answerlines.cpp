#include "answerlines.h"

#include <algorithm>

namespace {

std::string_view withoutReturn(std::string_view line)
{
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

} // namespace

std::optional<std::string_view> TAnswerLines::next()
{
    for (;;) {
        const std::size_t end = text_.find('\n', from_);
        if (end != std::string::npos) {
            const std::string_view line(text_.data() + from_, end - from_);
            from_ = end + 1;
            return withoutReturn(line);
        }
        if (ended_) {
            if (from_ >= text_.size())
                return std::nullopt;
            const std::string_view line(text_.data() + from_, text_.size() - from_);
            from_ = text_.size();
            return withoutReturn(line);
        }
        // The part of a line still to come goes to the front, then more is read.
        text_.erase(0, from_);
        from_ = 0;
        ended_ = !readMore(text_);
    }
}

// Handed over a block at a time, as a file's would be.
bool TTextLines::readMore(std::string& to)
{
    if (from_ >= text_.size())
        return false;
    const std::size_t size = std::min<std::size_t>(text_.size() - from_, std::size_t {1} << 16);
    to.append(text_.data() + from_, size);
    from_ += size;
    return true;
}
