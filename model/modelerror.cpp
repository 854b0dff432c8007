/*
 * Supplies the model's error texts; the out-of-memory one is a literal, needing no allocation.
 */
#include "modelerror.h"

TModelError listIndexError(long long index)
{
    return TModelError("List index out of bounds (" + std::to_string(index) + ")");
}

const char* TOutOfMemory::what() const noexcept
{
    return "Недостаточно памяти: такт не выполнен. Моделирование остановлено";
}
