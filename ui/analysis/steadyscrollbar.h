#pragma once

#include <QScrollBar>

#include <optional>

// A scroll bar that repaints only when it would look different. A view
// that follows a run moves its bars at every frame, and once the run is
// long the slider stays where it is; Qt's bar repaints itself whole at each
// move, which took a fifth of the analysis window's time.
class TSteadyScrollBar : public QScrollBar {
public:
    explicit TSteadyScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;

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

    std::optional<TLook> asked_; // as of the last repaint asked for
};
