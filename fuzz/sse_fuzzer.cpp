// Any byte stream through the server-sent-events parser, fed whole and in chunks whose sizes the
// input chooses: the events (and the retry value) must not depend on how the stream was cut.
#include "FuzzSupport.h"

#include "streaming/SSEParser.h"

using namespace parlane;
using parlane::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    // The first two bytes seed the chunk sizes; the rest is the stream.
    uint32_t seed = uint32_t(data[0]) << 8 | data[1];
    const QByteArrayView stream = fuzz::bytesOf(data + 2, size - 2);

    SSEParser whole;
    const QList<SSEEvent> expected = whole.feed(stream);

    SSEParser chunked;
    QList<SSEEvent> events;
    qsizetype position = 0;
    while (position < stream.size()) {
        seed = seed * 1103515245u + 12345u;
        const qsizetype length = qMin<qsizetype>(stream.size() - position, 1 + (seed >> 16) % 17);
        events += chunked.feed(stream.sliced(position, length));
        position += length;
    }
    require(events == expected);
    require(chunked.retryMs() == whole.retryMs());
    require(chunked.pendingBytes() == whole.pendingBytes());
    return 0;
}
