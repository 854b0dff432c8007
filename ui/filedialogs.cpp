#include "filedialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

std::function<QString(bool save)>& presetAnswer()
{
    static std::function<QString(bool save)> answer;
    return answer;
}

// The dialog's own default suffix would also be put on a symbolic link's
// resolved target; the path is kept as chosen, links unresolved, and the
// suffix added here by the one rule.
QString chooseScenario(QWidget* parent, bool save)
{
    if (presetAnswer())
        return presetAnswer()(save);
    QFileDialog dialog(parent, save ? QStringLiteral("Сохранить сценарий") : QStringLiteral("Открыть сценарий"));
    dialog.setNameFilter(QStringLiteral("Сценарии (*.scenario)"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontResolveSymlinks);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = QDir(dialog.directory()).absoluteFilePath(dialog.selectedFiles().constFirst());
    return save ? withScenarioSuffix(chosen) : chosen;
}

} // namespace

QString withScenarioSuffix(const QString& path)
{
    const QFileInfo file(path);
    if (!file.suffix().isEmpty() || file.exists() || file.isSymLink())
        return path;
    return path + QStringLiteral(".scenario");
}

QString chooseScenarioToSave(QWidget* parent)
{
    return chooseScenario(parent, true);
}

QString chooseScenarioToOpen(QWidget* parent)
{
    return chooseScenario(parent, false);
}

void answerFileDialogsWith(std::function<QString(bool save)> answer)
{
    presetAnswer() = std::move(answer);
}
