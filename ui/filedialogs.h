#pragma once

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

// While set, the dialogs are not opened: `answer` is asked instead, told
// whether a file is to be saved (for tests); an empty answer opens them again.
void answerFileDialogsWith(std::function<QString(bool save)> answer);
