#include "resultforms.h"

#include "jsontext.h"

#include <cmath>
#include <cstdio>

namespace {

// A number with at most `decimals` decimals, its trailing zeros dropped.
std::string shortDecimal(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string out = text;
    if (out.find('.') != std::string::npos) {
        out.erase(out.find_last_not_of('0') + 1);
        if (out.back() == '.')
            out.pop_back();
    }
    return out;
}

// `scale` × the fraction, rounded to `decimals`, but never the whole for
// an answer that differs nor nothing for one with a part right.
std::string scaledFraction(const TAnswerVerdict& verdict, double scale, int decimals)
{
    if (verdict.matches)
        return shortDecimal(scale, decimals);
    const double step = std::pow(10.0, -decimals);
    double value = std::round(verdict.fraction() * scale / step) * step;
    if (value >= scale)
        value = scale - step;
    if (value <= 0 && verdict.partsRight > 0)
        value = step;
    return shortDecimal(std::max(value, 0.0), decimals);
}

std::string optionalNumber(const std::optional<int>& number)
{
    return number ? std::to_string(*number) : std::string("null");
}

// The policy's name for a rule of a textbook policy, else the rule's code.
std::string ruleCodeOf(const TAnswerVerdict& verdict)
{
    return verdict.policy && verdict.rule == TRule::policyRule ? *verdict.policy : ruleCode(*verdict.rule);
}

std::string jsonObject(const TAnswerVerdict& verdict)
{
    return std::string("{\"verdict\": ") + jsonString(verdictCode(verdict)) + ", \"fraction\": " + fractionText(verdict)
        + ", \"ticks\": " + std::to_string(verdict.ticks) + ", \"ticks_right\": " + optionalNumber(verdict.ticksRight)
        + ", \"first_wrong_tick\": " + optionalNumber(verdict.firstWrongTick)
        + ", \"rule\": " + (verdict.rule ? jsonString(ruleCodeOf(verdict)) : std::string("null"))
        + ", \"message\": " + jsonString(verdict.report) + "}\n";
}

std::string vplText(const TAnswerVerdict& verdict, double maxGrade)
{
    std::string out;
    std::string_view report = verdict.report;
    while (!report.empty()) {
        const std::size_t end = std::min(report.find('\n'), report.size());
        out += "Comment :=>>" + std::string(report.substr(0, end)) + "\n";
        report.remove_prefix(std::min(end + 1, report.size()));
    }
    return out + "Grade :=>> " + gradeText(verdict, maxGrade) + "\n";
}

} // namespace

const char* verdictCode(const TAnswerVerdict& verdict)
{
    if (!verdict.readable)
        return "unreadable";
    return verdict.matches ? "right" : "wrong";
}

std::string fractionText(const TAnswerVerdict& verdict)
{
    return scaledFraction(verdict, 1.0, 4);
}

std::string gradeText(const TAnswerVerdict& verdict, double maxGrade)
{
    return scaledFraction(verdict, maxGrade, 2);
}

std::string resultText(const TAnswerVerdict& verdict, TResultForm form, double maxGrade)
{
    switch (form) {
    case TResultForm::text: return verdict.report;
    case TResultForm::json: return jsonObject(verdict);
    case TResultForm::vpl: return vplText(verdict, maxGrade);
    case TResultForm::coderunner:
        return "{\"fraction\": " + fractionText(verdict) + ", \"got\": " + jsonString(verdict.report) + "}\n";
    }
    return {};
}
