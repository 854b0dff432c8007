#pragma once

#include "command.h"

#include <QString>

// "1 задача", "3 задачи", "5 задач": a count with the Russian form its
// number takes.
QString countText(long long count, const char* one, const char* few, const char* many);

// What a step of the run did, as said after it was undone or redone
// ("добавление задачи «A»", "такт").
QString stepText(const TCommand& command);
