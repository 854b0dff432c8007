#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

// Qt's file dialogs for scenario files (*.scenario). Each returns the path
// chosen, or an empty text when the user cancelled.
QString chooseScenarioToSave(QWidget* parent);
QString chooseScenarioToOpen(QWidget* parent);

// The path to save to: ".scenario" added only when the name has no suffix
// and nothing of that name exists (a dangling symbolic link exists).
QString withScenarioSuffix(const QString& path);

// A kind of file the save dialog offers: its filter ("Рисунок PNG (*.png)")
// and the suffix it gives a name typed without one of the kinds' suffixes.
struct TFileKind {
    QString filter;
    QString suffix;
};

// Qt's save dialog offering `kinds`; the path chosen, ending in the suffix
// of a kind (the kind chosen when the name has none), or an empty text.
QString chooseFileToSave(QWidget* parent, const QString& title, const QList<TFileKind>& kinds);

// After a dialog has closed: the focus back on `widget` once its window is
// active again, and told to assistive technology, which may not have heard
// of it when the window manager handed the focus back. Nothing for null.
void giveFocusBack(QWidget* widget);

// While set, the dialogs are not opened: `answer` is asked instead, told
// whether a file is to be saved (for tests); an empty answer opens them again.
void answerFileDialogsWith(std::function<QString(bool save)> answer);
