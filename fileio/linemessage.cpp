#include "linemessage.h"

#include "safetext.h"

std::string lineMessage(std::string_view source, std::int64_t line, std::string_view message)
{
    std::string text = terminalText(source, 200);
    if (line > 0)
        text += ':' + std::to_string(line);
    text += ": ";
    text += message;
    return text;
}
