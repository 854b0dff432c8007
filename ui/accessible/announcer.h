#pragma once

#include "eventthrottle.h"

#include <QString>
#include <QStringList>
#include <QWidget>

// Where a window's announcements appear to assistive technology: an object
// of the notification role (TAnnouncement), named after the message and
// shown afresh for each one, which a screen reader speaks without moving
// its focus. The area holding it is a window of its own, outside the
// screen and taking no input, and a bare container to assistive
// technology, so that only the message is spoken, not the names of the
// window and the panels around it.
class TAnnouncement : public QWidget {
    Q_OBJECT
public:
    explicit TAnnouncement(QWidget* area);
};

class TAnnouncementArea : public QWidget {
    Q_OBJECT
public:
    explicit TAnnouncementArea(QWidget* window);

    // Shows `message`, the area too when it is not shown yet, while
    // assistive technology listens.
    void present(const QString& message);
    TAnnouncement* announcement() const { return announcement_; }

private:
    TAnnouncement* announcement_;
};

// Speaks short messages through a screen reader, politely: at most one per
// gap (two a second by default), a message that comes sooner waiting for
// its turn and giving way to any newer one. A message that must be heard
// and was given way is summed up after the next one sent, so that what
// the throttle drops is still told.
class TAnnouncer {
public:
    static constexpr std::chrono::milliseconds defaultGap {500};

    explicit TAnnouncer(QWidget* window, std::chrono::milliseconds gap = defaultGap,
        TEventThrottle::Clock clock = TEventThrottle::steadyClock());

    static constexpr int summedUpAtMost = 3;

    // `mustBeHeard` false: a passing state (a choice at 1 ms) that a newer
    // message may stand in for; it is then only counted.
    void say(const QString& message, bool mustBeHeard = true);

    // The message most recently sent and how many were, for the window's tests.
    const QString& lastSent() const { return lastSent_; }
    int sentCount() const { return sentCount_; }
    bool waiting() const { return sender_.waiting(); }
    // Sends a waiting message whose turn has come; a timer calls it.
    void sendIfDue() { sender_.sendIfDue(); }
    TAnnouncementArea* area() const { return area_; }

private:
    void send();
    QString summaryOfDropped() const;

    TAnnouncementArea* area_;
    QString pending_;
    bool pendingMustBeHeard_ = false;
    QStringList dropped_; // messages that had to be heard, given way
    int droppedOthers_ = 0;
    QString lastSent_;
    int sentCount_ = 0;
    TThrottledSender sender_;
};
