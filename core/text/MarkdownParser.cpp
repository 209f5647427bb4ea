#include "text/MarkdownParser.h"

#include "text/CmarkDocument.h"
#include "text/MarkdownConverter.h"
#include "text/MathPrescan.h"

namespace parlane {

namespace {
constexpr qsizetype sharedCapacity = 6000;
constexpr qsizetype tailMemory = 256;
} // namespace

MarkdownParser::MarkdownParser(qsizetype capacity) : capacity(capacity) {}

MarkdownParser& MarkdownParser::shared() {
    static MarkdownParser instance(sharedCapacity);
    return instance;
}

QList<MDBlock> MarkdownParser::parse(const QString& text) {
    const MathExtraction extraction = extractMath(text);
    const CmarkDocument document(extraction.text.toUtf8());
    return MarkdownConverter(extraction.placeholders).convertDocument(document.root());
}

QList<MDChunk> MarkdownParser::chunks(const QString& text) {
    const QStringList pieces = splitChunks(text);
    QList<MDChunk> result;
    result.reserve(pieces.size());
    for (qsizetype index = 0; index < pieces.size(); ++index) {
        const QString& piece = pieces[index];
        std::optional<QList<MDBlock>> blocks = cachedBlocks(piece);
        if (!blocks) {
            blocks = parse(piece);
            const bool isLast = index + 1 == pieces.size();
            if (!isLast || rememberTail(piece)) {
                QMutexLocker locker(&lock);
                storeBlocks(piece, *blocks);
            }
        }
        result.append(MDChunk{static_cast<int>(index), piece, std::move(*blocks)});
    }
    return result;
}

std::optional<QList<MDBlock>> MarkdownParser::cachedBlocks(const QString& key) const {
    QMutexLocker locker(&lock);
    const auto found = cache.constFind(key);
    if (found == cache.cend()) {
        return std::nullopt;
    }
    return *found;
}

// Caller holds `lock`. Eviction is first in, first out by first insertion: reading an entry does not
// keep it, and a quarter goes at once so that eviction runs rarely.
void MarkdownParser::storeBlocks(const QString& key, const QList<MDBlock>& blocks) {
    if (!cache.contains(key)) {
        order.push_back(key);
    }
    cache.insert(key, blocks);
    if (static_cast<qsizetype>(order.size()) > capacity) {
        const qsizetype drop = capacity / 4;
        for (qsizetype dropped = 0; dropped < drop && !order.empty(); ++dropped) {
            cache.remove(order.front());
            order.pop_front();
        }
    }
}

// True when this last chunk was already seen as a last chunk: it has stopped growing.
bool MarkdownParser::rememberTail(const QString& tail) {
    const size_t hash = qHash(tail);
    QMutexLocker locker(&lock);
    if (tailsSeen.contains(hash)) {
        return true;
    }
    tailsSeen.insert(hash);
    tailOrder.push_back(hash);
    if (static_cast<qsizetype>(tailOrder.size()) > tailMemory) {
        tailsSeen.remove(tailOrder.front());
        tailOrder.pop_front();
    }
    return false;
}

MarkdownParser::CacheStatistics MarkdownParser::cacheStatistics() const {
    QMutexLocker locker(&lock);
    CacheStatistics statistics;
    statistics.keys = cache.size();
    for (const QString& key : order) {
        statistics.keyBytes += key.size() * static_cast<qsizetype>(sizeof(QChar));
    }
    return statistics;
}

} // namespace parlane
