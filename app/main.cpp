#include "analysiswindow.h"
#include "errorreport.h"
#include "formstyle.h"
#include "startup.h"
#include "unit1.h"
#include "windowcommandline.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char* argv[])
{
    const TCommandLine commandLine = parseCommandLine(argumentsOf(argc, argv));
    if (commandLine.action != TCommandLine::TAction::OpenWindow)
        return answerWithoutWindow(commandLine, QStringLiteral(SCHEDULER_VERSION));

    const auto application = openApplication(argc, argv, {TForm1::clientWidth, TForm1::clientHeight},
        {commandLine.scale, commandLine.scaleToFit, TAnalysisWindow::leastSize});
    QApplication::setApplicationName(applicationTitle(QApplication::applicationFilePath()));
    QApplication::setApplicationVersion(QStringLiteral(SCHEDULER_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("ru.planirovshchik.Scheduler"));
    installQtTranslation(*application);
    applyClassicStyle(*application);
    TForm1 form;
    // On a projector the analysis window needs the room beside or below.
    if (commandLine.scaleToFit) {
        form.move(form.screen()->availableGeometry().topLeft());
        form.setProjectorLayout(true);
    }
    form.show();
    if (!commandLine.scenarioFile.isEmpty())
        form.dispatch([&] { form.openScenarioFile(commandLine.scenarioFile); });
    return QApplication::exec();
}
