#include "errorreport.h"
#include "formstyle.h"
#include "unit1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    application.setApplicationName(applicationTitle(QApplication::applicationFilePath()));
    applyClassicStyle(application);
    TForm1 form;
    form.show();
    return application.exec();
}
