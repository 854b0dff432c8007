#pragma once

#include <QHash>
#include <QObject>

class QLineEdit;

// Paints a text field whose text is too long for QLineEdit's own paint to
// be cheap. QLineEdit measures its whole text again on every paint (Qt 6.4:
// 1.7 s for a 10 MB name, each cursor blink and focus change), while the
// field only ever shows about twenty characters; past `longText` characters
// this paints the frame, the characters in view around the cursor, the
// selection within them and the cursor, and QLineEdit keeps doing the
// editing. The cursor does not blink there.
class TLongTextPainter : public QObject {
public:
    static constexpr int longText = 512;

    explicit TLongTextPainter(QObject* parent = nullptr) : QObject(parent) { }

    // Paints `field` this way whenever its text is long.
    void watch(QLineEdit* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paint(QLineEdit& field);
    int firstShown(const QLineEdit& field, int room);

    // The first character in view, per field: the view scrolls only when
    // the cursor would leave it, as QLineEdit's does.
    QHash<const QLineEdit*, int> firstShown_;
};
