#include "safetext.h"

#include <cstdint>

namespace {

constexpr char32_t broken = 0xFFFFFFFF;

// The character that starts at text[at] and its length in bytes; a broken
// sequence (overlong, surrogate, past U+10FFFF, cut short) is one byte of
// `broken`.
std::pair<char32_t, std::size_t> decodeAt(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else
        return {broken, 1};
    if (at + length > text.size())
        return {broken, 1};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return {broken, 1};
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return {broken, 1};
    return {value, length};
}

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

void appendHex(std::string& out, unsigned char byte)
{
    static const char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

} // namespace

std::string terminalText(std::string_view text, std::size_t limit)
{
    std::string out;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (characters++ == limit) {
            out += "…";
            break;
        }
        const auto [c, length] = decodeAt(text, at);
        if (c == broken || isControl(c)) {
            appendHex(out, static_cast<unsigned char>(text[at]));
            at += 1;
            continue;
        }
        out.append(text.substr(at, length));
        at += length;
    }
    return out;
}

std::string xmlText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto [c, length] = decodeAt(text, at);
        const std::string_view bytes = text.substr(at, length);
        at += length;
        switch (c) {
        case '&': out += "&amp;"; continue;
        case '<': out += "&lt;"; continue;
        case '>': out += "&gt;"; continue;
        case '"': out += "&quot;"; continue;
        case '\t':
        case '\n':
        case '\r': out += ' '; continue;
        default: break;
        }
        if (c == broken || c < 0x20 || c == 0xFFFE || c == 0xFFFF)
            out += "\uFFFD";
        else
            out.append(bytes);
    }
    return out;
}

std::size_t characterCount(std::string_view text)
{
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++characters)
        at += decodeAt(text, at).second;
    return characters;
}

bool isXmlSafe(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const auto [c, length] = decodeAt(text, at);
        if (c == broken || (c < 0x20 && c != '\n' && c != '\t' && c != '\r') || c == 0xFFFE || c == 0xFFFF)
            return false;
        at += length;
    }
    return true;
}
