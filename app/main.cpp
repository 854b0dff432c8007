#include "errorreport.h"
#include "formstyle.h"
#include "startup.h"
#include "unit1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    const auto application = openApplication(argc, argv);
    QApplication::setApplicationName(applicationTitle(QApplication::applicationFilePath()));
    QApplication::setApplicationVersion(QStringLiteral(SCHEDULER_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("ru.planirovshchik.Scheduler"));
    installQtTranslation(*application);
    applyClassicStyle(*application);
    TForm1 form;
    form.show();
    return QApplication::exec();
}
