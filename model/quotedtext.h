#pragma once

#include <string>
#include <string_view>

// How a control character other than a line break, a tab or a carriage
// return is written between quotes: \xHH, DEL too (a scenario's word), or
// \u00HH (a JSON string).
enum class TControlEscape { hexByte, jsonUnicode };

// `text` between double quotes, with a backslash before a quote or a
// backslash, \n, \t and \r for those characters, and the other control
// characters as `controls` says. UTF-8 beyond them is kept as it is.
void appendQuoted(std::string& out, std::string_view text, TControlEscape controls);
