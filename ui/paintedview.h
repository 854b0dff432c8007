#pragma once

#include <QAbstractScrollArea>

#include <functional>

class QScrollBar;

// What the views that paint themselves (the grid, the list box, the log
// view, the timeline) share: their accessible interfaces installed, scroll
// bars laid out from what a view holds and shows and moved the least that
// brings a cell into view, a repaint at every scroll, and a tooltip for
// what is under the pointer.
class TPaintedView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TPaintedView(QWidget* parent = nullptr);

protected:
    // The tooltip at a point of the viewport; no text, no tooltip.
    struct TTip {
        QString text;
        // Where the pointer may move with the tooltip staying.
        QRect rect;
    };
    virtual TTip tipAt(QPoint pos) const = 0;
    // Sets the scroll bars' ranges from what the view holds and shows; at every resize too.
    virtual void updateScrollBars() = 0;

    // `bar` scrolls over `count` steps of which `shown` are in view at once.
    static void fitScrollBar(QScrollBar* bar, int count, int shown, int singleStep = 1);
    // Moves `bar` the least that brings steps `first` to `last` into view.
    static void scrollIntoView(QScrollBar* bar, int first, int last, int shown);
    // Qt tells the view's own focus after focusInEvent() returns; `tell`
    // runs after that, while the focus stays, so that a screen reader reads
    // what it tells, not only the view.
    void tellAfterOwnFocus(std::function<void()> tell);

    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
};
