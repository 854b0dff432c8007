#pragma once

#include "mlfqoptions.h"
#include "policy.h"

#include <memory>

// The multi-level feedback queue, as textbooks define it: a queue per
// level; every tick the task at the head of the highest non-empty queue
// runs; a task that uses up its allotment of slices at a level moves down
// one; a boost lifts every task back to the top. A task's priority is not
// used.
std::unique_ptr<TPolicy> makeMlfqPolicy(const TMlfqOptions& options);
