#pragma once
// SSEParser: the one server-sent-events line protocol of every stream the server sends. Fed the body
// in byte chunks as they arrive, it cuts blocks at blank lines (LF LF or CR LF CR LF, whichever comes
// first) and turns each block into an SSEEvent. Blocks are cut on raw bytes and decoded once whole,
// so a character split between two chunks is never decoded in halves; a block that is not UTF-8
// costs exactly that block. Each block starts afresh: only `retryMs` outlives one. A byte-order mark
// is dropped once, at the very start of the stream; one anywhere else is data (it spoils the field
// name it precedes).
//
// A block is capped (`maxBlockBytes`, its bytes before the blank line that ends it): a server that
// never ends its block would otherwise grow memory without bound. A block past the cap overflows the
// parser, whether it arrives whole in one chunk or in pieces: the events are the same for every
// cutting of the stream. Overflowed, the parser drops its buffer and returns no more events, and its
// reader must fail the stream as if the connection were lost.
#include "models/SSEEvent.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace parlane {

class SSEParser {
public:
    static constexpr qsizetype defaultMaxBlockBytes = 8 * 1024 * 1024;

    explicit SSEParser(qsizetype maxBlockBytes = defaultMaxBlockBytes)
        : m_maxBlockBytes(maxBlockBytes) {}

    // The events completed by this chunk, in stream order (possibly none).
    QList<SSEEvent> feed(QByteArrayView chunk);
    // Parses one block given without its terminating blank line; updates `retryMs` on a "retry"
    // field. Nothing for a block without data or that is not UTF-8.
    std::optional<SSEEvent> parseBlock(QByteArrayView block);

    // The last "retry" field of the stream, in milliseconds; absent after one that is not an integer.
    std::optional<qint64> retryMs() const { return m_retryMs; }
    // True once a block outgrew the cap; the stream must then be abandoned.
    bool overflowed() const { return m_overflowed; }
    // Bytes of an unfinished block.
    qsizetype pendingBytes() const { return m_buffer.size() - m_consumed; }

private:
    void overflow();

    QByteArray m_buffer;
    qsizetype m_consumed = 0; // bytes at the front of m_buffer already cut into blocks
    qsizetype m_maxBlockBytes;
    std::optional<qint64> m_retryMs;
    bool m_overflowed = false;
    bool m_pastStart = false; // the stream's first bytes were looked at for a byte-order mark
};

} // namespace parlane
