#include "announcer.h"

#include "accessiblefactory.h"

#include <QAccessible>

TAnnouncement::TAnnouncement(QWidget* area) : QWidget(area)
{
    setObjectName(QStringLiteral("announcement"));
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
    hide();
}

TAnnouncementArea::TAnnouncementArea(QWidget* window)
    : QWidget(
        window, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput)
{
    installAccessibleInterfaces();
    setObjectName(QStringLiteral("announcements"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(-100, -100, 1, 1);
    announcement_ = new TAnnouncement(this);
}

// A screen reader speaks a notification when it is shown, so each message
// hides it and shows it again under the new name. With no assistive
// technology listening nothing is shown: no window is made for nobody.
void TAnnouncementArea::present(const QString& message)
{
    announcement_->hide();
    announcement_->setAccessibleName(message);
    if (!QAccessible::isActive())
        return;
    if (isHidden())
        show();
    announcement_->show();
}

TAnnouncer::TAnnouncer(QWidget* window, std::chrono::milliseconds gap, TEventThrottle::Clock clock)
    : area_(new TAnnouncementArea(window)), sender_(
                                                gap, [this] { send(); }, std::move(clock))
{
}

void TAnnouncer::say(const QString& message, bool mustBeHeard)
{
    if (sender_.waiting()) {
        if (pendingMustBeHeard_)
            dropped_.append(pending_);
        else
            ++droppedOthers_;
    }
    pending_ = message;
    pendingMustBeHeard_ = mustBeHeard;
    sender_.request();
}

void TAnnouncer::send()
{
    lastSent_ = pending_ + summaryOfDropped();
    dropped_.clear();
    droppedOthers_ = 0;
    ++sentCount_;
    area_->present(lastSent_);
}

// The newest of what was dropped is told first; past a few, only counted.
QString TAnnouncer::summaryOfDropped() const
{
    if (dropped_.isEmpty() && droppedOthers_ == 0)
        return {};
    QStringList told;
    for (qsizetype i = dropped_.size() - 1; i >= 0 && told.size() < summedUpAtMost; --i)
        told.append(dropped_[i]);
    const qsizetype untold = dropped_.size() - told.size() + droppedOthers_;
    QString summary = told.isEmpty() ? QString() : QStringLiteral(". Перед этим: ") + told.join(QStringLiteral("; "));
    if (untold > 0)
        summary += QStringLiteral(". Пропущено сообщений: %1").arg(untold);
    return summary;
}
