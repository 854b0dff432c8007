#pragma once

#include <QKeyEvent>
#include <QTest>

// Types `text` into `widget` one key at a time. QTest::keyClicks knows
// only ASCII; other characters arrive as the keyboard would send them,
// as a key event carrying the character.
inline void typeText(QWidget* widget, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80 && c.unicode() >= 0x20) {
            QTest::keyClicks(widget, QString(c));
            continue;
        }
        QString character(c);
        if (c.isHighSurrogate() && i + 1 < text.size())
            character += text.at(++i);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}
