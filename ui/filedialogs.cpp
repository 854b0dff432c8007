#include "filedialogs.h"

#include <QAccessible>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>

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

QString chooseFileToSave(QWidget* parent, const QString& title, const QList<TFileKind>& kinds)
{
    QString path;
    if (presetAnswer()) {
        path = presetAnswer()(true);
    } else {
        QFileDialog dialog(parent, title);
        QStringList filters;
        for (const TFileKind& kind : kinds)
            filters << kind.filter;
        dialog.setNameFilters(filters);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        path = dialog.selectedFiles().constFirst();
        const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
        const QString suffix = QFileInfo(path).suffix().toLower();
        const bool known
            = std::any_of(kinds.begin(), kinds.end(), [&](const TFileKind& kind) { return kind.suffix == suffix; });
        if (!known && !kinds.isEmpty())
            path += u'.' + kinds[std::max<qsizetype>(0, chosen)].suffix;
    }
    return path;
}

void giveFocusBack(QWidget* widget)
{
    if (!widget)
        return;
    QTimer::singleShot(0, widget, [widget = QPointer<QWidget>(widget)] {
        if (!widget || !widget->isVisible())
            return;
        widget->activateWindow();
        widget->setFocus(Qt::OtherFocusReason);
        if (!QAccessible::isActive())
            return;
        QAccessibleEvent focus(widget, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    });
}

void answerFileDialogsWith(std::function<QString(bool save)> answer)
{
    presetAnswer() = std::move(answer);
}
