#include "jsontext.h"

#include "quotedtext.h"

std::string jsonString(std::string_view text)
{
    std::string out;
    appendQuoted(out, text, TControlEscape::jsonUnicode);
    return out;
}
