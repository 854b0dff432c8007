#include "filedialogs.h"

#include <QFileDialog>

namespace {

std::function<QString(bool save)>& presetAnswer()
{
    static std::function<QString(bool save)> answer;
    return answer;
}

QString chooseScenario(QWidget* parent, bool save)
{
    if (presetAnswer())
        return presetAnswer()(save);
    QFileDialog dialog(parent, save ? QStringLiteral("Сохранить сценарий") : QStringLiteral("Открыть сценарий"));
    dialog.setNameFilter(QStringLiteral("Сценарии (*.scenario)"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("scenario"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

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
