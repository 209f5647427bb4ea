#include "text/MarkdownParser.h"

#include "text/CharacterSequence.h"
#include "text/CmarkDocument.h"
#include "text/MarkdownConverter.h"
#include "text/MathPrescan.h"

#include <algorithm>

namespace parlane {

namespace {
constexpr qsizetype sharedCapacity = 6000;
constexpr qsizetype tailMemory = 256;
// Answers that may stream at once (several windows, an arena of models).
constexpr qsizetype recentSplitMemory = 8;
} // namespace

MarkdownParser::MarkdownParser(qsizetype capacity)
    : capacity(capacity) {}

MarkdownParser& MarkdownParser::shared() {
    static MarkdownParser instance(sharedCapacity);
    return instance;
}

QList<MDBlock> MarkdownParser::parse(const QString& text) {
    const MathExtraction extraction = extractMath(text);
    const CmarkDocument document(extraction.text.toUtf8());
    return MarkdownConverter(extraction.placeholders).convertDocument(document.root());
}

QStringList MarkdownParser::splitChunks(const QString& text) {
    QStringList pieces;
    for (const ChunkPiece& piece : ChunkSplitter::split(CharacterSequence::normalizedLineEnds(text))) {
        pieces.append(piece.text);
    }
    return pieces;
}

QList<MDChunk> MarkdownParser::chunks(const QString& text) {
    RecentSplit split;
    split.text = CharacterSequence::normalizedLineEnds(text);
    RecentSplit previous;
    const qsizetype reused = reusableChunks(split.text, previous);
    split.pieces = previous.pieces.first(reused);
    split.chunks = previous.chunks.first(reused);
    const qsizetype from = reused == 0 ? 0 : previous.pieces[reused].offset;
    const bool mathBefore = reused == 0 ? false : previous.pieces[reused].mathBefore;
    split.pieces += ChunkSplitter::split(split.text, from, mathBefore);

    for (qsizetype index = reused; index < split.pieces.size(); ++index) {
        const QString& piece = split.pieces[index].text;
        std::optional<QList<MDBlock>> blocks = cachedBlocks(piece);
        if (!blocks) {
            blocks = parse(piece);
            const bool isLast = index + 1 == split.pieces.size();
            if (!isLast || rememberTail(piece)) {
                QMutexLocker locker(&lock);
                storeBlocks(piece, *blocks);
            }
        }
        split.chunks.append(MDChunk{static_cast<int>(index), piece, std::move(*blocks)});
    }
    const QList<MDChunk> result = split.chunks;
    rememberSplit(std::move(split));
    return result;
}

// How many leading chunks of a recent split of a prefix of `text` stay as they were: every chunk
// before the last one whose first line was complete (followed by a line feed) in that prefix. Lines
// that end before the prefix's last line feed never change as the text grows, and neither do the
// cuts they decided.
qsizetype MarkdownParser::reusableChunks(const QString& text, RecentSplit& from) const {
    {
        QMutexLocker locker(&lock);
        const auto found =
            std::find_if(recentSplits.cbegin(), recentSplits.cend(), [&](const RecentSplit& split) {
                return !split.text.isEmpty() && text.startsWith(split.text);
            });
        if (found == recentSplits.cend()) {
            return 0;
        }
        from = *found;
    }
    const qsizetype lastLineFeed = from.text.lastIndexOf(QLatin1Char('\n'));
    for (qsizetype index = from.pieces.size() - 1; index >= 0; --index) {
        if (from.pieces[index].offset <= lastLineFeed) {
            return index;
        }
    }
    return 0;
}

void MarkdownParser::rememberSplit(RecentSplit split) {
    QMutexLocker locker(&lock);
    recentSplits.removeIf([&](const RecentSplit& recent) { return split.text.startsWith(recent.text); });
    recentSplits.prepend(std::move(split));
    if (recentSplits.size() > recentSplitMemory) {
        recentSplits.removeLast();
    }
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
