#pragma once

#include <string>
#include <string_view>

// A JSON string literal of UTF-8 text. Written here, a few lines, as the
// replay tool links neither Qt nor a JSON library and writes only flat
// objects of strings and numbers.
std::string jsonString(std::string_view text);
