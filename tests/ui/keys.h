#pragma once

#include <QKeyEvent>
#include <QTest>
#include <QTestEventList>

#include <initializer_list>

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

// A QTestEventList step that types any text, Cyrillic included, as
// typeText does, so that key sequences can be table data.
class TTypedText : public QTestEvent {
public:
    explicit TTypedText(QString text) : text_(std::move(text)) { }
    void simulate(QWidget* widget) override { typeText(widget, text_); }
    QTestEvent* clone() const override { return new TTypedText(*this); }

private:
    QString text_;
};

// Typed text followed by nothing: start a key sequence with it.
inline QTestEventList typed(const QString& text)
{
    QTestEventList events;
    events.append(new TTypedText(text));
    return events;
}

// A key sequence: `keys` in order (each row of a table builds its own).
inline QTestEventList keysOf(std::initializer_list<Qt::Key> keys)
{
    QTestEventList events;
    for (const Qt::Key key : keys)
        events.addKeyClick(key);
    return events;
}
