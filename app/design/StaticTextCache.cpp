/*
 * Lays out plain texts once per pair of font and text and reuses the result for drawing and
 * measuring. Both draw and size go through staticTextCacheLaidOut, so a text measured first is
 * already prepared when it is painted. Empty texts never enter the cache.
 */
#include "design/StaticTextCache.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QStaticText>

namespace parlane {

namespace {

// Beyond this many texts the cache starts over: labels come from a bounded set of models on screen.
constexpr qsizetype kStaticTextCacheCapacity = 4096;

struct StaticTextCacheKey {
    QFont font;
    QString text;
    bool operator==(const StaticTextCacheKey&) const = default;
};

size_t qHash(const StaticTextCacheKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.font, key.text);
}

// The reference points into the hash, so use it before the next call, which may clear or regrow
// the table.
const QStaticText& staticTextCacheLaidOut(const QString& text, const QFont& font) {
    static auto* cache = new QHash<StaticTextCacheKey, QStaticText>; // kept for the process's life
    StaticTextCacheKey key{font, text};
    auto found = cache->find(key);
    if (found == cache->end()) {
        if (cache->size() >= kStaticTextCacheCapacity) {
            cache->clear();
        }
        QStaticText layout(text);
        layout.setTextFormat(Qt::PlainText);
        layout.setPerformanceHint(QStaticText::AggressiveCaching);
        // Preparing with the font makes size() right for it before anything is drawn.
        layout.prepare(QTransform(), font);
        found = cache->insert(std::move(key), std::move(layout));
    }
    return *found;
}

} // namespace

void StaticTextCache::draw(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                           Qt::Alignment alignment) {
    if (text.isEmpty()) {
        return;
    }
    const QStaticText& layout = staticTextCacheLaidOut(text, font);
    const QSizeF size = layout.size();
    const qreal x = alignment & Qt::AlignHCenter ? rect.center().x() - size.width() / 2 : rect.left();
    // Has to be the font the layout was prepared with, or Qt lays the text out again. The painter
    // keeps this font afterwards.
    painter.setFont(font);
    painter.drawStaticText(QPointF(x, rect.center().y() - size.height() / 2), layout);
}

QSizeF StaticTextCache::size(const QString& text, const QFont& font) {
    return text.isEmpty() ? QSizeF() : staticTextCacheLaidOut(text, font).size();
}

} // namespace parlane
