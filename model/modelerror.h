#pragma once

#include <new>
#include <stdexcept>
#include <string>

// The one error type of the model; its message is what the user is shown.
class TModelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The log has no room for a tick's rows: the tick changed nothing and the
// ticks were switched off.
class TLogFull : public TModelError {
public:
    using TModelError::TModelError;
};

// "List index out of bounds (-1)" and the like.
TModelError listIndexError(long long index);

// Memory ran out during a tick: the tick changed nothing and the ticks
// were switched off. Throwing it allocates nothing.
class TOutOfMemory : public std::bad_alloc {
public:
    const char* what() const noexcept override;
};
