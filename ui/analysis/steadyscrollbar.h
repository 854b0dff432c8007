#pragma once

#include <QScrollBar>

#include <optional>

// A scroll bar that repaints only when it would look different. A view
// that follows a run moves its bars at every frame (the range grows, then
// the value follows it), and once the run is long the slider ends where it
// was; Qt's bar repaints itself whole at each change, which took a fifth of
// the analysis window's time. The changes of one turn of the event loop are
// looked at together, after it.
class TSteadyScrollBar : public QScrollBar {
public:
    explicit TSteadyScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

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

    std::optional<TLook> painted_;
    bool checkPending_ = false;
};
