#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QRect>
#include <QString>

class QPainter;

// Texts that a view paints again and again (a status's letter, a lane's
// name, a log cell), each drawn once into a pixmap over its background and
// copied from there after: laying a text out and shaping it at every
// repaint took most of the analysis window's time. A pixmap holds what
// QPainter::drawText(rect, flags, text) leaves in the rect over a fill of
// the background, so a view looks the same either way. Pixmaps are made
// again after a change of the font or the device pixel ratio.
class TTextPixmaps {
public:
    // Bytes of pixmaps kept at most; past that the cache starts again.
    explicit TTextPixmaps(qsizetype capacityBytes) : capacityBytes_(capacityBytes) { }

    // Once before the draws of a paint: the pixmaps are made again when
    // the painter's font or device pixel ratio is not theirs. (Asking a
    // widget its ratio walks up to its window, too slow to do for each text.)
    void prepare(const QPainter& painter);
    // Fills `rect` with `background` and draws `text` in it with `pen`,
    // as drawText(rect, flags, text) would; with `elided`, the text is cut
    // with an ellipsis to the rect's width first.
    void draw(QPainter& painter, const QRect& rect, int flags, const QString& text, const QColor& pen,
        const QColor& background, bool elided = false);
    int size() const { return static_cast<int>(pixmaps_.size()); }
    qsizetype bytes() const { return bytes_; }
    void clear()
    {
        pixmaps_.clear();
        bytes_ = 0;
    }

    struct TKey {
        QString text;
        QSize size;
        int flags;
        QRgb pen;
        QRgb background;
        bool elided;
        bool operator==(const TKey&) const = default;
    };

private:
    QPixmap made(const TKey& key) const;

    qsizetype capacityBytes_;
    qsizetype bytes_ = 0;
    QFont font_;
    qreal pixelRatio_ = 0;
    QHash<TKey, QPixmap> pixmaps_;
};

size_t qHash(const TTextPixmaps::TKey& key, size_t seed = 0);
