#include "quotedtext.h"

void appendQuoted(std::string& out, std::string_view text, TControlEscape controls)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default:
            if (byte < 0x20 || (byte == 0x7f && controls == TControlEscape::hexByte)) {
                out += controls == TControlEscape::hexByte ? "\\x" : "\\u00";
                out += hex[byte >> 4];
                out += hex[byte & 15];
            } else
                out += c;
        }
    }
    out += '"';
}
