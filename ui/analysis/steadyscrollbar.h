#pragma once

#include <QScrollBar>

#include <optional>

class QAbstractScrollArea;

// A scroll bar that repaints only when it would look different. A view
// that follows a run moves its bars at every frame (the range grows, then
// the value follows it), and once the run is long the slider ends where it
// was; Qt's bar repaints itself whole at each change, which took a fifth of
// the analysis window's time. The changes of one turn of the event loop are
// looked at together, after it.
class TSteadyScrollBar : public QScrollBar {
public:
    explicit TSteadyScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Gives `area` steady bars, and lays it out again only when a bar's
    // range becomes empty or stops being empty. Qt lays a scroll area out
    // after every change of a range, and with both bars shown it raises
    // each above the other there, which repaints both whole: at every
    // frame of a view that follows a run, the bar that did not change too.
    // A range reaches the layout only through whether it is empty.
    static void install(QAbstractScrollArea& area);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What of the bar's state its picture shows.
    struct TLook {
        QRect slider;
        bool empty; // minimum and maximum alike
        bool atMinimum;
        bool atMaximum;
        bool down;
        bool operator==(const TLook&) const = default;
    };
    TLook look() const;
    void repaintIfChanged();
    void updateSliderEdges(const QRect& before, const QRect& after);

    std::optional<TLook> painted_;
    bool checkPending_ = false;
};
