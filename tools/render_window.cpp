// Renders the window, with a short simulation run, into the PNG file
// named by the first argument (docs/window.png):
//   QT_QPA_PLATFORM=offscreen build/tools/render_window docs/window.png
#include "formstyle.h"
#include "unit1.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc < 2)
        return 2;
    applyClassicStyle(application);
    TForm1 form;
    form.show();
    const char* tasks[] = {"Компиляция", "Резервная копия", "Отчёт", "Индексация"};
    auto* name = form.findChild<QLineEdit*>(QStringLiteral("txtName"));
    for (const char* task : tasks) {
        name->setText(QString::fromUtf8(task));
        form.findChild<QPushButton*>(QStringLiteral("btnAddTask"))->click();
    }
    form.findChild<QPushButton*>(QStringLiteral("btnname"))->click();
    form.dispatch([&] { form.tickerTimer(3); });
    form.findChild<QPushButton*>(QStringLiteral("btnStop"))->click();
    return form.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
