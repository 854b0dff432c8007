// The floor of the start-up figures: a bare window holding a line edit and
// a spin box, on the same platform, reporting its first paint as the
// program's start-up does; then quits.
#include "firstpaint.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(new QLineEdit);
    layout->addWidget(new QSpinBox);
    TFirstPaint firstPaint;
    window.installEventFilter(&firstPaint);
    window.show();
    return QApplication::exec();
}
