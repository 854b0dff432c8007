#include "roster.h"

#include "answerfile.h"
#include "exercisegenerator.h"
#include "exitstatus.h"
#include "linemessage.h"
#include "outputfile.h"
#include "russianplural.h"
#include "safetext.h"
#include "seedtext.h"
#include "systemerror.h"

#include <filesystem>
#include <memory>
#include <set>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr std::string_view exerciseExtension = ".scenario";
constexpr std::size_t longestFileName = 255;

std::string_view trimmed(std::string_view line)
{
    const std::size_t from = line.find_first_not_of(" \t\r");
    if (from == std::string_view::npos)
        return {};
    return line.substr(from, line.find_last_not_of(" \t\r") - from + 1);
}

// Whether valid UTF-8 `login` holds a character that shows nothing but can
// hide or reorder what is shown: U+200B-U+200F, U+202A-U+202E,
// U+2066-U+2069, U+FEFF. Two logins that look the same stay apart so.
bool hasInvisibleFormat(std::string_view login)
{
    for (std::size_t at = 0; at + 2 < login.size(); ++at) {
        const auto b0 = static_cast<unsigned char>(login[at]);
        const auto b1 = static_cast<unsigned char>(login[at + 1]);
        const auto b2 = static_cast<unsigned char>(login[at + 2]);
        if (b0 == 0xE2 && b1 == 0x80 && ((b2 >= 0x8B && b2 <= 0x8F) || (b2 >= 0xAA && b2 <= 0xAE)))
            return true;
        if (b0 == 0xE2 && b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9)
            return true;
        if (b0 == 0xEF && b1 == 0xBB && b2 == 0xBF)
            return true;
    }
    return false;
}

// Why `login` cannot name a file in the output folder; empty when it can.
std::string faultOf(std::string_view login)
{
    if (login.empty())
        return "пустое имя";
    if (login.find('/') != std::string_view::npos)
        return "в имени косая черта";
    if (login.starts_with('.'))
        return "имя начинается с точки";
    if (login.find("..") != std::string_view::npos)
        return "в имени две точки подряд";
    if (terminalText(login, login.size()) != login)
        return "в имени управляющий символ или не UTF-8";
    if (hasInvisibleFormat(login))
        return "в имени невидимый символ форматирования";
    if (login.size() + exerciseExtension.size() > longestFileName)
        return "имя длиннее " + std::to_string(longestFileName - exerciseExtension.size()) + " байт";
    return {};
}

std::string joined(const std::string& folder, const std::string& name)
{
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

} // namespace

std::vector<std::string> readRoster(const std::string& path)
{
    std::string text = readAnswer(path);
    if (text.starts_with("\xEF\xBB\xBF"))
        text.erase(0, 3);
    std::vector<std::string> logins;
    std::set<std::string_view> seen;
    std::string_view rest = text;
    for (int line = 1; !rest.empty(); ++line) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view login = trimmed(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (login.empty() || login.starts_with('#'))
            continue;
        std::string fault = faultOf(login);
        if (fault.empty() && !seen.insert(login).second)
            fault = "это имя уже было выше";
        if (!fault.empty())
            throw TReplayFailure(replayUnreadable,
                lineMessage(path, line, "«" + terminalText(login, 60) + "» не годится в имя файла: " + fault));
        logins.emplace_back(login);
    }
    if (logins.empty())
        throw TReplayFailure(replayUnreadable, terminalText(path, 200) + ": в списке нет ни одного имени");
    return logins;
}

int writeRosterExercises(
    const std::string& roster, const std::string& outputDir, int tasks, bool events, const std::string& header)
{
    const std::vector<std::string> logins = readRoster(roster);
    std::error_code error;
    std::filesystem::create_directories(outputDir, error);
    if (error)
        throw TReplayFailure(replayOutputFailed, terminalText(outputDir, 200) + ": " + systemReason(error.value()));
    // Every exercise's path is checked, and every text made, before the
    // first file is written: a login whose file cannot be written (a folder
    // of its name, a file no one may write) leaves every file as it was.
    // The files are then staged one at a time, as interrupt clean-up has
    // room for only a few staging files at once.
    std::vector<std::unique_ptr<TOutputFile>> outputs;
    std::vector<std::string> texts;
    for (const std::string& login : logins) {
        outputs.push_back(std::make_unique<TOutputFile>(joined(outputDir, login + std::string(exerciseExtension))));
        const TSeed seed = seedOfText(login);
        texts.push_back(header + generateScenario(tasks, seed.value, events, seed.shown));
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        outputs[i]->open();
        outputs[i]->stream() << texts[i];
        outputs[i]->finishStaging();
        outputs[i]->commit();
    }
    TOutputFile done("-");
    done.open();
    done.stream() << "Записано "
                  << countOf(static_cast<long long>(logins.size()), "упражнение", "упражнения", "упражнений") << " в "
                  << terminalText(outputDir, 200) << ".\n";
    done.finishStaging();
    done.commit();
    return replayDone;
}
