#pragma once

#include "eventthrottle.h"

#include <QPointer>
#include <QString>
#include <QWidget>

// Keeps a widget's accessible name to a text that may change at every tick.
// Each new name tells assistive technology of itself, so while one listens
// the name is renewed at most once per gap, to the newest text; otherwise
// at once.
class TThrottledAccessibleName {
public:
    explicit TThrottledAccessibleName(QWidget* widget, std::chrono::milliseconds gap = std::chrono::milliseconds(500),
        TEventThrottle::Clock clock = TEventThrottle::steadyClock());

    void set(const QString& name);

private:
    void apply();

    QPointer<QWidget> widget_;
    QString newest_;
    TThrottledSender sender_;
};
