#include "classcheck.h"

#include "answerfile.h"
#include "choicetracker.h"
#include "exitstatus.h"
#include "fileidentity.h"
#include "outputfile.h"
#include "replayrun.h"
#include "resultforms.h"
#include "russianplural.h"
#include "safetext.h"
#include "scenarioinput.h"
#include "systemerror.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <system_error>
#include <vector>

namespace {

constexpr std::string_view exerciseExtension = ".scenario";

std::string joined(const std::string& folder, const std::string& name)
{
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// The names of the regular files of a folder, hidden ones and symbolic
// links left out.
std::vector<std::string> filesOf(const std::string& folder)
{
    std::error_code error;
    std::vector<std::string> names;
    std::filesystem::directory_iterator entries(folder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        std::error_code kindError;
        if (!name.starts_with('.') && std::filesystem::is_regular_file(entries->symlink_status(kindError)))
            names.push_back(name);
    }
    if (error)
        throw TReplayFailure(replayUnreadable, terminalText(folder, 200) + ": " + systemReason(error.value()));
    return names;
}

struct TStudent {
    bool hasExercise = false;
    std::vector<std::string> answers;
};

// The longest exercise name the answer's file name is, or starts with
// followed by a dot: "a.b.tsv" is a.b's when a.b.scenario is there; the
// name up to its first dot otherwise.
std::string ownerOf(const std::string& name, const std::map<std::string, TStudent>& students)
{
    for (std::size_t end = name.size();;) {
        const auto found = students.find(name.substr(0, end));
        if (found != students.end() && found->second.hasExercise)
            return found->first;
        const std::size_t dot = end == 0 ? std::string::npos : name.rfind('.', end - 1);
        if (dot == std::string::npos)
            return name.substr(0, name.find('.'));
        end = dot;
    }
}

std::map<std::string, TStudent> studentsOf(const std::string& exercises, const std::string& answers)
{
    std::map<std::string, TStudent> students;
    for (const std::string& name : filesOf(exercises)) {
        if (name.size() > exerciseExtension.size() && name.ends_with(exerciseExtension))
            students[name.substr(0, name.size() - exerciseExtension.size())].hasExercise = true;
    }
    std::vector<std::pair<std::string, std::string>> owned;
    for (const std::string& name : filesOf(answers)) {
        if (!name.ends_with(exerciseExtension))
            owned.emplace_back(ownerOf(name, students), name);
    }
    std::sort(owned.begin(), owned.end());
    for (auto& [owner, name] : owned)
        students[owner].answers.push_back(std::move(name));
    return students;
}

// A field a spreadsheet would take for a formula (a student's name comes
// from a file name) is given a leading apostrophe, which it shows as text.
std::string csvField(const std::string& field)
{
    const bool formulaLike = !field.empty() && std::string_view("=+-@\t\r").find(field.front()) != std::string::npos;
    const std::string text = formulaLike ? "'" + field : field;
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (const char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

void writeCsvRow(std::ostream& out, const std::vector<std::string>& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        out << (i ? "," : "") << csvField(fields[i]);
    out << "\r\n";
}

TClassRow rowOf(
    const std::string& student, const TStudent& files, const std::string& exercises, const std::string& answers)
{
    TClassRow row {terminalText(student, 300), {}, {}, {}, {}, {}};
    if (!files.hasExercise) {
        row.verdict = "no-exercise";
        row.message = "Нет упражнения к ответу " + terminalText(files.answers.front(), 200) + ".";
        return row;
    }
    if (files.answers.empty()) {
        row.verdict = "missing";
        row.fraction = "0";
        row.message = "Нет ответа.";
        return row;
    }
    if (files.answers.size() > 1) {
        row.verdict = "two-answers";
        row.fraction = "0";
        row.message = "Ответов больше одного: " + terminalText(files.answers[0], 200) + " и "
            + terminalText(files.answers[1], 200) + ".";
        return row;
    }
    try {
        const TAnswerVerdict verdict = verdictOfFiles(
            joined(exercises, student + std::string(exerciseExtension)), joined(answers, files.answers.front()));
        std::string message = verdict.report;
        if (message.ends_with('\n'))
            message.pop_back();
        row = {row.student, verdictCode(verdict), fractionText(verdict), verdict.firstWrongTick, verdict.rule,
            std::move(message)};
    } catch (const TReplayFailure& failure) {
        row.verdict = "bad-exercise";
        row.message = failure.what();
    }
    return row;
}

void writeSummary(std::ostream& out, const std::vector<TClassRow>& rows)
{
    std::map<std::string, long long> verdicts;
    std::map<TRule, long long> rules;
    for (const TClassRow& row : rows) {
        ++verdicts[row.verdict];
        if (row.rule)
            ++rules[*row.rule];
    }
    out << "Проверено: " << countOf(static_cast<long long>(rows.size()), "студент", "студента", "студентов") << ".\n";
    const std::pair<const char*, const char*> names[] = {{"right", "верно"}, {"wrong", "неверно"},
        {"unreadable", "не читается"}, {"missing", "нет ответа"}, {"no-exercise", "нет упражнения"},
        {"two-answers", "два ответа и больше"}, {"bad-exercise", "упражнение не проигрывается"}};
    for (const auto& [code, text] : names) {
        if (verdicts.count(code) > 0)
            out << "  " << code << " (" << text << "): " << verdicts[code] << '\n';
    }
    if (!rules.empty())
        out << "Нарушенные правила:\n";
    for (const TRule rule : allRules) {
        if (rules.count(rule) > 0)
            out << "  " << ruleCode(rule) << " (" << ruleText(rule)
                << "): " << countOf(rules[rule], "студент", "студента", "студентов") << '\n';
    }
}

bool sameFolder(const std::filesystem::path& one, const std::string& other)
{
    std::error_code error;
    return std::filesystem::equivalent(one.empty() ? "." : one, other, error) && !error;
}

// The table is refused in either folder: there it would be taken for an
// exercise or an answer by the next check.
void refuseGradesInFolders(const std::string& grades, const std::string& exercises, const std::string& answers)
{
    if (grades.empty())
        return;
    const std::filesystem::path folder = std::filesystem::path(grades).parent_path();
    if (sameFolder(folder, exercises))
        throw TReplayFailure(replayBadArguments, "--grades: " + terminalText(grades, 200) + " в папке упражнений");
    if (sameFolder(folder, answers))
        throw TReplayFailure(replayBadArguments, "--grades: " + terminalText(grades, 200) + " в папке ответов");
}

} // namespace

TAnswerVerdict verdictOfFiles(const std::string& exercise, const std::string& answer)
{
    TScenarioInput input(exercise);
    input.check();
    std::unique_ptr<TAnswerFile> file;
    try {
        file = std::make_unique<TAnswerFile>(answer, TAnswerSource::regularNotLink);
    } catch (const TReplayFailure& failure) {
        return unreadableAnswer(failure.what());
    }
    TReplay replay([](int, const std::string&) {});
    TChoiceTracker choices(nullptr);
    replay.addObserver(&choices);
    input.play([&](const TCommand& command) { return replay.perform(command); });
    try {
        return checkAnswer(*file, answer, replay, choices);
    } catch (const TReplayFailure& failure) {
        if (failure.status() != replayUnreadable)
            throw;
        return unreadableAnswer(failure.what());
    }
}

int checkClass(const std::string& exercises, const std::string& answers, const std::string& grades)
{
    refuseGradesInFolders(grades, exercises, answers);
    const std::map<std::string, TStudent> students = studentsOf(exercises, answers);
    TOutputFile table(grades.empty() ? "-" : grades);
    for (const auto& [student, files] : students) {
        const std::string path = files.hasExercise ? joined(exercises, student + std::string(exerciseExtension)) : "";
        for (const std::string& file : files.answers) {
            if (table.identity().clashesWith(identityOfPath(joined(answers, file))))
                throw TReplayFailure(replayBadArguments, terminalText(grades, 200) + ": это файл ответа");
        }
        if (!path.empty() && table.identity().clashesWith(identityOfPath(path)))
            throw TReplayFailure(replayBadArguments, terminalText(grades, 200) + ": это файл упражнения");
    }
    std::vector<TClassRow> rows;
    for (const auto& [student, files] : students)
        rows.push_back(rowOf(student, files, exercises, answers));
    table.open();
    writeCsvRow(table.stream(), {"student", "verdict", "fraction", "first_wrong_tick", "rule", "message"});
    for (const TClassRow& row : rows) {
        writeCsvRow(table.stream(),
            {row.student, row.verdict, row.fraction,
                row.firstWrongTick ? std::to_string(*row.firstWrongTick) : std::string(),
                row.rule ? ruleCode(*row.rule) : std::string(), row.message});
    }
    table.finishStaging();
    table.commit();
    if (!grades.empty()) {
        TOutputFile summary("-");
        summary.open();
        writeSummary(summary.stream(), rows);
        summary.finishStaging();
        summary.commit();
    }
    return replayDone;
}
