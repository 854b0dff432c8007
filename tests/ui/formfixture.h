#pragma once

#include "errorreport.h"
#include "formstyle.h"
#include "listbox.h"
#include "logfill.h"
#include "spinedit.h"
#include "statuslog.h"
#include "stringgrid.h"
#include "ticker.h"
#include "unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "keys.h"
#include <QTimer>

#include <memory>

// What an error box showed before the fixture pressed its OK button.
struct TShownError {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// A fresh, shown and active main window for every test function, with
// helpers that drive it the way a user does: mouse clicks and keys.
class TFormFixture : public QObject {
    Q_OBJECT
protected slots:
    void initTestCase() { applyClassicStyle(*qApp); }
    void init()
    {
        form_ = std::make_unique<TForm1>();
        form_->show();
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        errors_.clear();
        // Each report is recorded instead of opening its box.
        TErrorReport::answerWith([this](const QMessageBox& box) { errors_.push_back(shownError(box)); });
    }
    void cleanup()
    {
        TErrorReport::answerWith({});
        form_.reset();
    }

protected:
    template <class T = QWidget> T* control(const char* name) const
    {
        T* found = form_->findChild<T*>(QString::fromUtf8(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    TSpinEdit* number(const char* name) const { return control<TSpinEdit>(name); }
    const TScheduler& scheduler() const { return form_->scheduler(); }

    // Clicks into a field (the edit field of a number box) and selects its
    // whole text, as a user would before replacing it.
    QWidget* selectAllIn(const char* name)
    {
        QWidget* field = control(name);
        QWidget* editor = field->focusProxy() ? field->focusProxy() : field;
        QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(4, 4));
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        return editor;
    }
    void typeInto(const char* name, const QString& text)
    {
        QWidget* editor = selectAllIn(name);
        QTest::keyClick(editor, Qt::Key_Delete);
        typeText(editor, text);
    }
    void pasteInto(const char* name, const QString& text)
    {
        QWidget* editor = selectAllIn(name);
        QApplication::clipboard()->setText(text);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    }

    // Fills the log through the model, as a long run would, and shows it.
    void fillLogTo(int rows)
    {
        test_support::fillLogTo(form_->session(), rows);
        form_->dispatch([] {});
    }
    void click(const char* name) { QTest::mouseClick(control(name), Qt::LeftButton); }

    void addTask(const QString& name, int actions, int priority)
    {
        typeInto("txtName", name);
        typeInto("numOpCount", QString::number(actions));
        typeInto("numPriority", QString::number(priority));
        click("btnAddTask");
    }

    // Delivers ticks the way the timer does, through the window's dispatch.
    void tick(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            form_->dispatch([this] { form_->tickerTimer(1); });
    }

    // Opens a scenario file as Ctrl+O does and waits for the end: whether
    // the scenario's run is shown.
    bool openScenario(const QString& path)
    {
        QSignalSpy opened(form_.get(), &TForm1::scenarioOpened);
        form_->openScenarioFile(path);
        if (!opened.wait(30000))
            return false;
        // A progress dialog that showed takes the activation with it when it goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        form_->activateWindow();
        if (!QTest::qWaitForWindowActive(form_.get()))
            return false;
        return opened.constFirst().constFirst().toBool();
    }

    void clickLine(int line)
    {
        auto* list = control<TListBox>("listTasks");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->lineRect(line).center());
    }

    QStringList listLines() const
    {
        auto* list = control<TListBox>("listTasks");
        QStringList lines;
        for (int line = 0; line < list->lineCount(); ++line)
            lines << list->lineText(line);
        return lines;
    }

    // Row `row` of the grid as "name|priority|status".
    QString gridRow(int row) const
    {
        auto* grid = control<TStringGrid>("StringGrid1");
        return grid->cellText(0, row) + u'|' + grid->cellText(1, row) + u'|' + grid->cellText(2, row);
    }

    static TShownError shownError(const QMessageBox& box) { return {box.windowTitle(), box.text(), box.icon()}; }

    // Lets the real boxes open while `action` runs, and answers each one
    // once `ready` agrees, recording it.
    void answeringRealBoxes(const std::function<void()>& action, const std::function<bool(const QMessageBox&)>& ready)
    {
        TErrorReport::answerWith({});
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, this, [this, ready] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !ready(*box))
                return;
            errors_.push_back(shownError(*box));
            box->button(QMessageBox::Ok)->click();
            // The offscreen platform hands the activation back to nobody
            // when a dialog closes; a window manager gives it to the window.
            if (!QApplication::activeModalWidget())
                form_->activateWindow();
        });
        watcher.start(5);
        action();
    }

    std::unique_ptr<TForm1> form_;
    std::vector<TShownError> errors_;
};
