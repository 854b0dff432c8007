#include "scenariowords.h"

#include "quotedtext.h"

#include "scenarioerror.h"

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The character an escape inside quotes stands for, advancing `i` past it;
// a backslash before anything else stands for itself.
char unescaped(std::string_view line, std::size_t& i)
{
    const char next = i + 1 < line.size() ? line[i + 1] : '\0';
    switch (next) {
    case '"':
    case '\\': ++i; return next;
    case 'n': ++i; return '\n';
    case 't': ++i; return '\t';
    case 'r': ++i; return '\r';
    case 'x':
        if (i + 3 < line.size() && hexDigit(line[i + 2]) >= 0 && hexDigit(line[i + 3]) >= 0) {
            const char c = static_cast<char>(hexDigit(line[i + 2]) * 16 + hexDigit(line[i + 3]));
            i += 3;
            return c;
        }
        return '\\';
    default: return '\\';
    }
}

} // namespace

std::vector<std::string> wordsOf(std::string_view line, int lineNumber)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '\\')
                word += unescaped(line, i);
            else if (c == '"')
                quoted = false;
            else
                word += c;
            continue;
        }
        if (c == '#')
            break;
        if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '"')
            quoted = true;
        else
            word += c;
    }
    if (quoted)
        throw TScenarioError(lineNumber, "кавычка не закрыта");
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

void appendQuoted(std::string& out, std::string_view text)
{
    appendQuoted(out, text, TControlEscape::hexByte);
}
