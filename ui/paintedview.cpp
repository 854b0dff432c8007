#include "paintedview.h"

#include "accessiblefactory.h"

#include <QEvent>
#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

TPaintedView::TPaintedView(QWidget* parent) : QAbstractScrollArea(parent)
{
    installAccessibleInterfaces();
}

void TPaintedView::fitScrollBar(QScrollBar* bar, int count, int shown, int singleStep)
{
    bar->setRange(0, std::max(0, count - shown));
    bar->setPageStep(shown);
    bar->setSingleStep(singleStep);
}

void TPaintedView::scrollIntoView(QScrollBar* bar, int first, int last, int shown)
{
    if (first < bar->value())
        bar->setValue(first);
    else if (last >= bar->value() + shown)
        bar->setValue(last - shown + 1);
}

void TPaintedView::tellAfterOwnFocus(std::function<void()> tell)
{
    QMetaObject::invokeMethod(
        this,
        [this, tell = std::move(tell)] {
            if (hasFocus())
                tell();
        },
        Qt::QueuedConnection);
}

void TPaintedView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void TPaintedView::scrollContentsBy(int, int)
{
    viewport()->update();
}

bool TPaintedView::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    const auto& help = static_cast<const QHelpEvent&>(*event);
    const TTip tip = tipAt(help.pos());
    if (tip.text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help.globalPos(), tip.text, viewport(), tip.rect);
    return true;
}
