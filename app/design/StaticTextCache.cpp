#include "design/StaticTextCache.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QStaticText>

namespace parlane {

namespace {

// Beyond this many texts the cache starts over: labels come from a bounded set of models on screen.
constexpr qsizetype kCapacity = 4096;

struct Key {
    QFont font;
    QString text;
    bool operator==(const Key&) const = default;
};

size_t qHash(const Key& key, size_t seed = 0) {
    return qHashMulti(seed, key.font, key.text);
}

const QStaticText& laidOut(const QString& text, const QFont& font) {
    static auto* cache = new QHash<Key, QStaticText>; // kept for the process's life
    Key key{font, text};
    auto found = cache->find(key);
    if (found == cache->end()) {
        if (cache->size() >= kCapacity) {
            cache->clear();
        }
        QStaticText layout(text);
        layout.setTextFormat(Qt::PlainText);
        layout.setPerformanceHint(QStaticText::AggressiveCaching);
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
    const QStaticText& layout = laidOut(text, font);
    const QSizeF size = layout.size();
    const qreal x = alignment & Qt::AlignHCenter ? rect.center().x() - size.width() / 2 : rect.left();
    painter.setFont(font);
    painter.drawStaticText(QPointF(x, rect.center().y() - size.height() / 2), layout);
}

QSizeF StaticTextCache::size(const QString& text, const QFont& font) {
    return text.isEmpty() ? QSizeF() : laidOut(text, font).size();
}

} // namespace parlane
