#pragma once
// The process-wide Markdown parser. `parse` turns a whole text into blocks without caching (exports,
// copy commands); `chunks` cuts a streaming answer at blank lines outside code and display math and
// parses each chunk once, keeping its blocks in a cache shared by every thread. Both are pure with
// respect to their result and may run on any thread; the cache's lock is held for one lookup or one
// store, never while parsing.
#include "text/ChunkSplitter.h"
#include "text/MDBlock.h"
#include "text/MDChunk.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

namespace parlane {

class MarkdownParser {
public:
    // A cache of `capacity` chunk texts; past it, the oldest quarter is evicted at once.
    explicit MarkdownParser(qsizetype capacity);
    MarkdownParser(const MarkdownParser&) = delete;
    MarkdownParser& operator=(const MarkdownParser&) = delete;

    // The one instance of the process (capacity 6000), created on first use.
    static MarkdownParser& shared();

    // Formulas protected, CommonMark with tables, strikethrough and task lists, blocks converted.
    // Never fails; an empty or blank text gives no blocks.
    static QList<MDBlock> parse(const QString& text);

    // The text's chunks in order, ids from 0; each chunk's blocks are parsed on their own, so
    // reference definitions do not cross chunks and formula numbering restarts in every chunk.
    QList<MDChunk> chunks(const QString& text);

    // The chunk texts (CR LF read as LF): blank lines outside fenced code and display math separate
    // chunks and belong to none.
    static QStringList splitChunks(const QString& text);

    struct CacheStatistics {
        qsizetype keys = 0;
        qsizetype keyBytes = 0;
    };
    CacheStatistics cacheStatistics() const;

private:
    // A recent split of a text, to re-split a grown version of it from its last chunk only.
    struct RecentSplit {
        QString text;
        QList<ChunkPiece> pieces;
        QList<MDChunk> chunks;
    };

    qsizetype reusableChunks(const QString& text, RecentSplit& from) const;
    void rememberSplit(RecentSplit split);
    std::optional<QList<MDBlock>> cachedBlocks(const QString& key) const;
    void storeBlocks(const QString& key, const QList<MDBlock>& blocks);
    bool rememberTail(const QString& tail);

    mutable QMutex lock;
    QHash<QString, QList<MDBlock>> cache;
    std::deque<QString> order;
    const qsizetype capacity;
    // Hashes of recent last chunks: a last chunk is cached only once it is seen a second time, since a
    // growing chunk never comes back and each of its intermediate texts would otherwise stay cached.
    QSet<size_t> tailsSeen;
    std::deque<size_t> tailOrder;
    QList<RecentSplit> recentSplits; // most recent first
};

} // namespace parlane
