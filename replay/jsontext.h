#pragma once

#include <string>
#include <string_view>

// A JSON string literal of UTF-8 text: the quoting of a scenario's words,
// with control characters as \u00HH. The replay tool writes only flat
// objects of strings and numbers, so it needs no JSON library.
std::string jsonString(std::string_view text);
