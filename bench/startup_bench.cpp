// Starts the program's window as main() does (the application opened with
// its screen check, Qt's Russian texts, the classic style) and reports its
// first paint; then quits.
#include "errorreport.h"
#include "firstpaint.h"
#include "formstyle.h"
#include "startup.h"
#include "unit1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    const auto application = openApplication(argc, argv, {TForm1::clientWidth, TForm1::clientHeight});
    QApplication::setApplicationName(applicationTitle(QApplication::applicationFilePath()));
    installQtTranslation(*application);
    applyClassicStyle(*application);
    TForm1 form;
    TFirstPaint firstPaint;
    form.installEventFilter(&firstPaint);
    form.show();
    return QApplication::exec();
}
