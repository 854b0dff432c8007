#pragma once

#include <QWidget>

#include <memory>

class QLineEdit;
class QToolButton;
class TThrottledSender;

// A number box: an edit field with small up and down buttons.
//
// Unlike QSpinBox it never corrects the text while the user types: the
// value is read from the text as it stands (anything that is not an
// integer reads as the minimum), and only setting a value, stepping, or
// leaving the box with an out-of-range value clamps.
//
// As in Qt's own spin boxes the box itself holds the focus and passes keys
// and input on to its edit field, so that assistive technology meets one
// spin box (accessible/accessiblespinedit.h), not a bare text field.
class TSpinEdit : public QWidget {
    Q_OBJECT
public:
    TSpinEdit(int minimum, int maximum, int value, QWidget* parent = nullptr);
    ~TSpinEdit() override;

    // The text parsed as a decimal integer, not clamped.
    int value() const;
    // Clamps into the range and shows the result as decimal text.
    void setValue(int value);

    QString text() const;
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }

    QLineEdit* editor() const { return editor_; }
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

signals:
    // Every change of the text, typed, stepped or set.
    void changed();
    // A refused key or a step in a read-only box.
    void beeped();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    QToolButton* makeStepButton(Qt::ArrowType arrow, int delta, const QString& name);
    void step(int delta);
    void beep();
    bool refuses(const QString& typed) const;
    bool handledKey(const QKeyEvent& key);
    void clampIfOutOfRange();
    void textChanged();
    void announceValue();
    void announceShownValue();

    int minimum_;
    int maximum_;
    QLineEdit* editor_;
    QToolButton* up_;
    QToolButton* down_;
    std::unique_ptr<TThrottledSender> shownValueAnnouncer_;
};
