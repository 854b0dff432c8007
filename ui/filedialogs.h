#pragma once

#include <QString>

#include <functional>

class QWidget;

// Qt's file dialogs for scenario files (*.scenario). Each returns the path
// chosen, or an empty text when the user cancelled.
QString chooseScenarioToSave(QWidget* parent);
QString chooseScenarioToOpen(QWidget* parent);

// While set, the dialogs are not opened: `answer` is asked instead, told
// whether a file is to be saved (for tests); an empty answer opens them again.
void answerFileDialogsWith(std::function<QString(bool save)> answer);
