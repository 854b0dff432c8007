#include "choicerules.h"

const char* ruleText(TRule rule)
{
    switch (rule) {
    case TRule::highestPriority: return "выбирается задача с наибольшим приоритетом среди незаблокированных";
    case TRule::tieTopmost: return "при равных приоритетах выбирается та, что выше в списке";
    case TRule::lastTickRemoves:
        return "такт, на котором у задачи не осталось действий, ещё записывает её выполняющейся и снимает её";
    case TRule::chosenTickLater: return "следующая задача выбирается тактом позже";
    case TRule::blockedNotChosen: return "заблокированная задача не выбирается, пока есть незаблокированная";
    case TRule::allBlocked:
        return "когда заблокированы все, верхняя из задач с наибольшим приоритетом разблокируется и выбирается";
    case TRule::interruptedAfresh: return "после прерывания задача выбирается заново";
    case TRule::runContinues: return "задача выполняется без выбора, пока её выполнение не кончилось";
    case TRule::emptyList: return "при пустом списке ничего не выполняется";
    case TRule::logRows:
        return "каждый такт записывает все задачи списка в его порядке, с приоритетом, статусом и временем";
    case TRule::foreignTask: return "в ответе есть задача, которой нет в упражнении";
    case TRule::policyRule: return "правило выбранного алгоритма";
    }
    return "";
}

const char* ruleCode(TRule rule)
{
    switch (rule) {
    case TRule::highestPriority: return "priority";
    case TRule::tieTopmost: return "tie";
    case TRule::lastTickRemoves: return "last-tick";
    case TRule::chosenTickLater: return "gap";
    case TRule::blockedNotChosen: return "blocked";
    case TRule::allBlocked: return "all-blocked";
    case TRule::interruptedAfresh: return "reselect";
    case TRule::runContinues: return "run-to-end";
    case TRule::emptyList: return "empty-list";
    case TRule::logRows: return "row";
    case TRule::foreignTask: return "foreign-task";
    case TRule::policyRule: return "policy";
    }
    return "";
}

TRule ruleOfChoice(TChoiceReason reason)
{
    switch (reason) {
    case TChoiceReason::highestPriority: return TRule::highestPriority;
    case TChoiceReason::tieTopmost: return TRule::tieTopmost;
    case TChoiceReason::allBlocked: return TRule::allBlocked;
    case TChoiceReason::emptyList: break;
    }
    return TRule::emptyList;
}
