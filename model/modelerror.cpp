#include "modelerror.h"

TModelError listIndexError(long long index)
{
    return TModelError("List index out of bounds (" + std::to_string(index) + ")");
}
