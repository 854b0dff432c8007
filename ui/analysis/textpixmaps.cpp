#include "textpixmaps.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

size_t qHash(const TTextPixmaps::TKey& key, size_t seed)
{
    return qHashMulti(
        seed, key.text, key.size.width(), key.size.height(), key.flags, key.pen, key.background, key.elided);
}

void TTextPixmaps::prepare(const QPainter& painter)
{
    const qreal ratio = painter.device()->devicePixelRatioF();
    if (ratio != pixelRatio_ || painter.font() != font_) {
        clear();
        pixelRatio_ = ratio;
        font_ = painter.font();
    }
}

void TTextPixmaps::draw(QPainter& painter, const QRect& rect, int flags, const QString& text, const QColor& pen,
    const QColor& background, bool elided)
{
    if (rect.isEmpty())
        return;
    TKey key {text, rect.size(), flags, pen.rgba(), background.rgba(), elided};
    auto found = pixmaps_.constFind(key);
    if (found == pixmaps_.constEnd()) {
        QPixmap pixmap = made(key);
        const qsizetype size = static_cast<qsizetype>(pixmap.width()) * pixmap.height() * pixmap.depth() / 8;
        if (bytes_ + size > capacityBytes_)
            clear();
        bytes_ += size;
        found = pixmaps_.insert(std::move(key), std::move(pixmap));
    }
    painter.drawPixmap(rect.topLeft(), *found);
}

QPixmap TTextPixmaps::made(const TKey& key) const
{
    QPixmap pixmap(key.size * pixelRatio_);
    pixmap.setDevicePixelRatio(pixelRatio_);
    pixmap.fill(QColor::fromRgba(key.background));
    QPainter into(&pixmap);
    into.setFont(font_);
    into.setPen(QColor::fromRgba(key.pen));
    const QRect rect(QPoint(0, 0), key.size);
    into.drawText(rect, key.flags,
        key.elided ? QFontMetrics(font_).elidedText(key.text, Qt::ElideRight, rect.width()) : key.text);
    return pixmap;
}
