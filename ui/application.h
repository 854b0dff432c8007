#pragma once

#include <QApplication>

// The window program's application object. Every event of every thread is
// delivered through notify(), which is where running out of memory inside
// Qt's own code ends up (a paste too large to hold, a screen reader's
// question that cannot be answered): the event is dropped, the memory
// reserve is given back, the error box says so once, and the program
// carries on. The box appears again only once memory has come back and
// the reserve is set aside anew.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void ranOutOfMemory() noexcept;
    void afterEvent() noexcept;
    bool onMainThread() const;
};
