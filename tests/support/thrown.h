#pragma once

#include <optional>
#include <string>

namespace test_support {

// The message of the `Exception` that `action` throws, or none when it
// throws nothing. Another kind of exception goes on up.
template <class Exception, class Action> std::optional<std::string> messageThrown(Action&& action)
{
    try {
        action();
    } catch (const Exception& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

} // namespace test_support
