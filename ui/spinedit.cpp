#include "spinedit.h"

#include "accessiblefactory.h"
#include "decimal.h"
#include "eventthrottle.h"
#include "qtext.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>

#include <algorithm>
#include <limits>

namespace {
constexpr int stepButtonWidth = 16;
}

TSpinEdit::~TSpinEdit() = default;

TSpinEdit::TSpinEdit(int minimum, int maximum, int value, QWidget* parent)
    : QWidget(parent), minimum_(minimum), maximum_(maximum), editor_(new QLineEdit(this))
{
    installAccessibleInterfaces();
    // Qt gives no accessible interface to a field of this name, as it gives
    // none to its own spin boxes' fields: the box alone speaks.
    editor_->setObjectName(QStringLiteral("qt_spinbox_lineedit"));
    editor_->setMaxLength(std::numeric_limits<int>::max());
    editor_->setText(QString::number(std::clamp(value, minimum_, maximum_)));
    editor_->installEventFilter(this);
    editor_->setFocusProxy(this);
    up_ = makeStepButton(Qt::UpArrow, +1, QStringLiteral("Увеличить"));
    down_ = makeStepButton(Qt::DownArrow, -1, QStringLiteral("Уменьшить"));
    setFocusPolicy(editor_->focusPolicy());
    setAttribute(Qt::WA_InputMethodEnabled);
    connect(editor_, &QLineEdit::textChanged, this, &TSpinEdit::textChanged);
}

void TSpinEdit::announceValue()
{
    QAccessibleValueChangeEvent event(this, value());
    QAccessible::updateAccessibility(&event);
}

void TSpinEdit::announceShownValue()
{
    if (!shownValueAnnouncer_) {
        shownValueAnnouncer_ = std::make_unique<TThrottledSender>(std::chrono::milliseconds(500), [this] {
            if (hasFocus())
                announceValue();
        });
    }
    shownValueAnnouncer_->request();
}

// What the user changes is told at once. A read-only box shows the run,
// which may change it a thousand times a second: a screen reader is told
// only while the box has the focus, at most twice a second.
void TSpinEdit::textChanged()
{
    if (QAccessible::isActive() && !isReadOnly())
        announceValue();
    else if (QAccessible::isActive() && hasFocus())
        announceShownValue();
    emit changed();
}

QToolButton* TSpinEdit::makeStepButton(Qt::ArrowType arrow, int delta, const QString& name)
{
    auto* button = new QToolButton(this);
    button->setAccessibleName(name);
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
    connect(button, &QToolButton::clicked, this, [this, delta] { step(delta); });
    return button;
}

int TSpinEdit::value() const
{
    return parseDecimal(toStdString(editor_->text())).value_or(minimum_);
}

void TSpinEdit::setValue(int value)
{
    const QString text = QString::number(std::clamp(value, minimum_, maximum_));
    if (text != editor_->text())
        editor_->setText(text);
}

QString TSpinEdit::text() const
{
    return editor_->text();
}

void TSpinEdit::setReadOnly(bool readOnly)
{
    editor_->setReadOnly(readOnly);
}

bool TSpinEdit::isReadOnly() const
{
    return editor_->isReadOnly();
}

void TSpinEdit::step(int delta)
{
    if (isReadOnly()) {
        beep();
        return;
    }
    const long long stepped = static_cast<long long>(value()) + delta;
    setValue(static_cast<int>(std::clamp<long long>(stepped, minimum_, maximum_)));
}

void TSpinEdit::beep()
{
    QApplication::beep();
    emit beeped();
}

bool TSpinEdit::refuses(const QString& typed) const
{
    const QString decimalPoint = QLocale::system().decimalPoint();
    for (const QChar c : typed) {
        const bool control = c.unicode() < 0x20 || c.unicode() == 0x7f;
        if (c == u'\r' || c == u'\n')
            return true;
        if (control || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || decimalPoint.contains(c))
            continue;
        return true;
    }
    return false;
}

// Steps on the arrow keys, and refuses what a number box does not take;
// true when the key was dealt with here.
bool TSpinEdit::handledKey(const QKeyEvent& key)
{
    if (key.key() == Qt::Key_Up || key.key() == Qt::Key_Down) {
        step(key.key() == Qt::Key_Up ? +1 : -1);
        return true;
    }
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    const bool shortcut = key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (enter || (!shortcut && !key.text().isEmpty() && refuses(key.text()))) {
        beep();
        return true;
    }
    return false;
}

// Keys sent to the edit field itself meet the same rules.
bool TSpinEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor_ && event->type() == QEvent::KeyPress && handledKey(static_cast<QKeyEvent&>(*event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

void TSpinEdit::clampIfOutOfRange()
{
    const int current = value();
    if (current < minimum_ || current > maximum_)
        setValue(current);
}

// Keys, input and focus reach the box and are handed to the edit field
// directly: through the event loop, a key the field ignores would come
// back to the box.
bool TSpinEdit::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && editor_->event(event) && event->isAccepted())
        return true;
    return QWidget::event(event);
}

void TSpinEdit::keyPressEvent(QKeyEvent* event)
{
    if (!handledKey(*event))
        editor_->event(event);
}

void TSpinEdit::keyReleaseEvent(QKeyEvent* event)
{
    editor_->event(event);
}

void TSpinEdit::focusInEvent(QFocusEvent* event)
{
    editor_->event(event);
    QWidget::focusInEvent(event);
}

void TSpinEdit::focusOutEvent(QFocusEvent* event)
{
    if (shownValueAnnouncer_)
        shownValueAnnouncer_->cancel();
    clampIfOutOfRange();
    editor_->event(event);
    QWidget::focusOutEvent(event);
}

void TSpinEdit::inputMethodEvent(QInputMethodEvent* event)
{
    editor_->event(event);
}

QVariant TSpinEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    return editor_->inputMethodQuery(query);
}

void TSpinEdit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int editWidth = std::max(0, width() - stepButtonWidth);
    const int upHeight = height() / 2;
    editor_->setGeometry(0, 0, editWidth, height());
    up_->setGeometry(editWidth, 0, stepButtonWidth, upHeight);
    down_->setGeometry(editWidth, upHeight, stepButtonWidth, height() - upHeight);
}
