/*
 * Exercises a number box through its line edit, its two buttons and its setter, checking the text,
 * the parsed value and the signals for beeps and changes. Reading leaves the text as it is, while
 * setting, stepping and losing the focus bring a number into the range. Table-driven tests take
 * their rows from the function of the same name ending in _data, and QtTest calls init and cleanup
 * around each row, so a row starts from a fresh box showing 100.
 */
#include "spinedit.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "keys.h"
#include <QToolButton>

#include <memory>

// A window holding one number box (0..1000, value 100) and a second field
// to move the focus to.
class TSpinEditTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        window_ = std::make_unique<QWidget>();
        // The window is the parent of both widgets and deletes them with itself in cleanup; the
        // two plain pointers are replaced by the next init.
        box_ = new TSpinEdit(0, 1000, 100, window_.get());
        other_ = new QLineEdit(window_.get());
        other_->move(0, 40);
        window_->show();
        window_->activateWindow();
        // Keyboard focus needs an active window, and the test for leaving the box depends on focus
        // really moving.
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        box_->setFocus();
    }
    void cleanup() { window_.reset(); }

    void readingParsesWithoutClamping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("in range") << QStringLiteral("42") << 42;
        QTest::newRow("above the maximum") << QStringLiteral("5000") << 5000;
        QTest::newRow("negative") << QStringLiteral("-5") << -5;
        QTest::newRow("plus sign") << QStringLiteral("+7") << 7;
        // Texts that cannot be read give 0, which here equals the minimum. A number outside the
        // range but within an int is returned as it stands, so 5000 stays 5000.
        QTest::newRow("empty reads as the minimum") << QString() << 0;
        QTest::newRow("lone sign") << QStringLiteral("-") << 0;
        QTest::newRow("stray sign") << QStringLiteral("1-2") << 0;
        // Too large for an int, and expected to read as 0, not as a wrapped or capped number.
        QTest::newRow("beyond 32 bits") << QStringLiteral("9999999999999999999") << 0;
        // These are Unicode digits but not ASCII ones, and the box does not take them as a number.
        QTest::newRow("full-width digits") << QStringLiteral("１２") << 0;
    }
    void readingParsesWithoutClamping()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        // Setting the editor's text directly goes around the key filter, which lets texts such as
        // full-width digits get in. Reading must then leave them unchanged.
        box_->editor()->setText(text);
        QCOMPARE(box_->value(), value);
        QCOMPARE(box_->text(), text);
    }

    void settingClamps_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<QString>("shown");
        QTest::newRow("inside") << 7 << QStringLiteral("7");
        QTest::newRow("below") << -3 << QStringLiteral("0");
        QTest::newRow("above") << 1001 << QStringLiteral("1000");
    }
    void settingClamps()
    {
        QFETCH(int, set);
        QFETCH(QString, shown);
        box_->setValue(set);
        QCOMPARE(box_->text(), shown);
    }

    void leavingClampsOnlyOutOfRange_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("afterLeaving");
        QTest::newRow("too large") << QStringLiteral("5000") << QStringLiteral("1000");
        QTest::newRow("negative") << QStringLiteral("-5") << QStringLiteral("0");
        QTest::newRow("empty stays empty") << QString() << QString();
        // 0012 reads as 12, which is in range, so the leading zeros survive; text is rewritten
        // just when its number has to change.
        QTest::newRow("inside untouched") << QStringLiteral("0012") << QStringLiteral("0012");
    }
    void leavingClampsOnlyOutOfRange()
    {
        QFETCH(QString, typed);
        QFETCH(QString, afterLeaving);
        // The initial 100 has to go first, or the typed characters would be added to it.
        box_->editor()->selectAll();
        QTest::keyClick(box_->editor(), Qt::Key_Delete);
        typeText(box_->editor(), typed);
        // While the focus is still in the box, an out-of-range number is left alone so that typing
        // is not disturbed; the clamp comes with the loss of focus.
        QCOMPARE(box_->text(), typed);
        other_->setFocus();
        QCOMPARE(box_->text(), afterLeaving);
    }

    void steppingClamps_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("result");
        QTest::newRow("up button") << QStringLiteral("5") << false << true << QStringLiteral("6");
        QTest::newRow("down button") << QStringLiteral("5") << false << false << QStringLiteral("4");
        QTest::newRow("up key") << QStringLiteral("5") << true << true << QStringLiteral("6");
        QTest::newRow("down key at minimum") << QStringLiteral("0") << true << false << QStringLiteral("0");
        QTest::newRow("up key at maximum") << QStringLiteral("1000") << true << true << QStringLiteral("1000");
        // The step is taken from the number as read and the result is then clamped: 5000 + 1 =
        // 5001 becomes 1000.
        QTest::newRow("up from out of range clamps")
            << QStringLiteral("5000") << false << true << QStringLiteral("1000");
        // Empty reads as 0, one less is -1, and the clamp writes 0 into the empty field.
        QTest::newRow("down from empty") << QString() << true << false << QStringLiteral("0");
    }
    void steppingClamps()
    {
        QFETCH(QString, start);
        QFETCH(bool, byKey);
        QFETCH(bool, up);
        QFETCH(QString, result);
        box_->editor()->setText(start);
        if (byKey)
            QTest::keyClick(box_->editor(), up ? Qt::Key_Up : Qt::Key_Down);
        else
            QTest::mouseClick(up ? box_->upButton() : box_->downButton(), Qt::LeftButton);
        QCOMPARE(box_->text(), result);
    }

    void readOnlyBoxOnlyBeeps()
    {
        box_->setReadOnly(true);
        QSignalSpy beeps(box_, &TSpinEdit::beeped);
        QSignalSpy changes(box_, &TSpinEdit::changed);
        QTest::mouseClick(box_->upButton(), Qt::LeftButton);
        QTest::keyClick(box_->editor(), Qt::Key_Down);
        typeText(box_->editor(), QStringLiteral("12"));
        QTest::keyClick(box_->editor(), Qt::Key_Backspace);
        // The button click and the Down key beep once each. The typed digits and Backspace are
        // ignored without a sound, so four attempts give two beeps.
        QCOMPARE(beeps.count(), 2);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(box_->text(), QStringLiteral("100"));
    }

    void typedCharacters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("digit") << QStringLiteral("7") << false;
        // Signs are let through one by one even though a lone sign is not yet a number, since
        // otherwise a negative number could not be typed.
        QTest::newRow("minus") << QStringLiteral("-") << false;
        QTest::newRow("plus") << QStringLiteral("+") << false;
        QTest::newRow("latin letter") << QStringLiteral("a") << true;
        QTest::newRow("cyrillic letter") << QStringLiteral("ж") << true;
        QTest::newRow("blank") << QStringLiteral(" ") << true;
        QTest::newRow("full-width digit") << QStringLiteral("７") << true;
    }
    void typedCharacters()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        // With the field empty, the text afterwards is either the one typed character or nothing.
        box_->editor()->clear();
        QSignalSpy beeps(box_, &TSpinEdit::beeped);
        typeText(box_->editor(), typed);
        QCOMPARE(beeps.count(), refused ? 1 : 0);
        QCOMPARE(box_->text(), refused ? QString() : typed);
    }

    void enterIsRefusedAndControlKeysPass()
    {
        QSignalSpy beeps(box_, &TSpinEdit::beeped);
        QTest::keyClick(box_->editor(), Qt::Key_Return);
        QCOMPARE(beeps.count(), 1);
        // Moves the cursor behind the last digit without selecting, so Backspace turns 100 into
        // 10.
        box_->editor()->end(false);
        QTest::keyClick(box_->editor(), Qt::Key_Backspace);
        QCOMPARE(box_->text(), QStringLiteral("10"));
        // Still the one beep from Return: Backspace is a control key and passes the filter
        // silently.
        QCOMPARE(beeps.count(), 1);
    }

    void changeEventOnEveryTextChangeOnly()
    {
        QSignalSpy changes(box_, &TSpinEdit::changed);
        // The box already shows 100, so setting it again changes no text and must not signal.
        box_->setValue(100);
        QCOMPARE(changes.count(), 0);
        box_->setValue(5);
        QCOMPARE(changes.count(), 1);
        QTest::keyClick(box_->editor(), Qt::Key_Up);
        QCOMPARE(changes.count(), 2);
        box_->editor()->end(false);
        typeText(box_->editor(), QStringLiteral("12"));
        // The Up key made 5 into 6, the second signal. Typing 1 and 2 gives 61 and then 612, one
        // signal per character, so four in total.
        QCOMPARE(changes.count(), 4);
        QCOMPARE(box_->text(), QStringLiteral("612"));
    }

    void noLengthLimit()
    {
        // Longer than the 32767 characters a QLineEdit accepts by default, so the box must have
        // raised that limit.
        const QString digits(100000, u'1');
        box_->editor()->setText(digits);
        QCOMPARE(box_->text().size(), digits.size());
    }

private:
    std::unique_ptr<QWidget> window_;
    TSpinEdit* box_ = nullptr;
    QLineEdit* other_ = nullptr;
};

QTEST_MAIN(TSpinEditTest)
#include "spinedit_test.moc"
