#include "longtextpainter.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {

// More characters than either field can show at once (about 50 of the
// narrowest at its 11 pixels).
constexpr int window = 96;
// QLineEdit's own margins inside its contents rectangle.
constexpr int horizontalMargin = 2;
constexpr int verticalMargin = 1;

QStyleOptionFrame panelOf(const QLineEdit& field)
{
    QStyleOptionFrame panel;
    panel.initFrom(&field);
    panel.rect = field.rect();
    panel.lineWidth = field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, &field) : 0;
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    if (field.isReadOnly())
        panel.state |= QStyle::State_ReadOnly;
    panel.features = QStyleOptionFrame::None;
    return panel;
}

// An index moved off the second half of a surrogate pair.
int characterStart(const QString& text, int index)
{
    return index > 0 && index < text.size() && text.at(index).isLowSurrogate() ? index - 1 : index;
}

} // namespace

void TLongTextPainter::watch(QLineEdit* field)
{
    field->installEventFilter(this);
    connect(field, &QObject::destroyed, this, [this, field] { firstShown_.remove(field); });
}

bool TLongTextPainter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Paint)
        return false;
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field || field->text().size() <= longText)
        return false;
    paint(*field);
    return true;
}

int TLongTextPainter::firstShown(const QLineEdit& field, int room)
{
    const QString text = field.text();
    const int cursor = field.cursorPosition();
    int first = std::clamp(firstShown_.value(&field, 0), std::max(0, cursor - window), cursor);
    const QFontMetrics metrics = field.fontMetrics();
    while (first < cursor && metrics.horizontalAdvance(text.mid(first, cursor - first)) >= room)
        first = characterStart(text, first + 1) == first ? first + 2 : first + 1;
    first = characterStart(text, first);
    firstShown_.insert(&field, first);
    return first;
}

void TLongTextPainter::paint(QLineEdit& field)
{
    QPainter painter(&field);
    const QStyleOptionFrame panel = panelOf(field);
    field.style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, &field);
    const QRect contents = field.style()
                               ->subElementRect(QStyle::SE_LineEditContents, &panel, &field)
                               .marginsRemoved(field.textMargins())
                               .adjusted(horizontalMargin, verticalMargin, -horizontalMargin, -verticalMargin);
    painter.setClipRect(contents);

    const QString text = field.text();
    const int first = firstShown(field, contents.width());
    const int last = characterStart(text, std::min<int>(text.size(), first + window));
    const QFontMetrics metrics = field.fontMetrics();
    const auto xOf = [&](int index) {
        return contents.left() + metrics.horizontalAdvance(text.mid(first, std::clamp(index, first, last) - first));
    };
    const int baseline = contents.top() + (contents.height() - metrics.height() + 1) / 2 + metrics.ascent();
    const QPalette& colours = field.palette();

    const int selectionFrom = field.hasSelectedText() ? field.selectionStart() : -1;
    const int selectionTo = field.hasSelectedText() ? field.selectionEnd() : -1;
    if (selectionFrom >= 0 && selectionTo > first && selectionFrom < last)
        painter.fillRect(QRect(QPoint(xOf(selectionFrom), contents.top()), QPoint(xOf(selectionTo), contents.bottom())),
            colours.color(QPalette::Highlight));
    painter.setPen(colours.color(QPalette::Text));
    painter.drawText(contents.left(), baseline, text.mid(first, last - first));
    if (selectionFrom >= 0 && selectionTo > first && selectionFrom < last) {
        const int from = std::max(selectionFrom, first);
        painter.setPen(colours.color(QPalette::HighlightedText));
        painter.drawText(xOf(from), baseline, text.mid(from, std::min(selectionTo, last) - from));
    }
    if (field.hasFocus() && !field.isReadOnly()) {
        const int x = xOf(field.cursorPosition());
        painter.fillRect(QRect(x, contents.top(), 1, contents.height()), colours.color(QPalette::Text));
    }
}
