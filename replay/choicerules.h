#pragma once

#include "tasklist.h"

// The rules of the scheduler's choice and run, as an exercise states them:
// --why names the one behind each choice, --expect the one an answer broke.
enum class TRule {
    highestPriority, // the highest priority among unblocked tasks is chosen
    tieTopmost, // on a tie the topmost line wins
    lastTickRemoves, // the tick that finds no actions left still logs the task as running and removes it
    chosenTickLater, // the next task is chosen one tick later
    blockedNotChosen, // a blocked task is not chosen while another is unblocked
    allBlocked, // when all are blocked the topmost of the highest priority is unblocked and chosen
    interruptedAfresh, // the interrupted task is chosen afresh
    runContinues, // a run goes on until it ends; no choice is made meanwhile
    emptyList, // with the list empty nothing runs
    logRows, // every tick logs each listed task in list order, with its priority, status and time
    foreignTask, // not a rule: the answer names a task the exercise does not have
    policyRule, // under a textbook policy: that policy's rule (the verdict names the policy)
};

const char* ruleText(TRule rule);
// A stable code for result forms and grade files: "priority", "tie", ...
const char* ruleCode(TRule rule);
// Every rule, in the order of the codes' table.
inline constexpr TRule allRules[] = {TRule::highestPriority, TRule::tieTopmost, TRule::lastTickRemoves,
    TRule::chosenTickLater, TRule::blockedNotChosen, TRule::allBlocked, TRule::interruptedAfresh, TRule::runContinues,
    TRule::emptyList, TRule::logRows, TRule::foreignTask};
TRule ruleOfChoice(TChoiceReason reason);
