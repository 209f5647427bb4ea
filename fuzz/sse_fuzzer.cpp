// Any byte stream through the server-sent-events parser, fed whole and in chunks whose sizes the
// input chooses, with the block cap the input chooses: the events, the retry value and whether the
// cap was passed must not depend on how the stream was cut.
#include "FuzzSupport.h"

#include "streaming/SSEParser.h"

using namespace parlane;
using parlane::fuzz::require;

namespace {

struct Outcome {
    QList<SSEEvent> events;
    std::optional<qint64> retryMs;
    qsizetype pendingBytes = 0;
    bool overflowed = false;
    bool operator==(const Outcome&) const = default;
};

Outcome parse(QByteArrayView stream, qsizetype cap, uint32_t seed) {
    SSEParser parser(cap);
    Outcome outcome;
    qsizetype position = 0;
    while (position < stream.size()) {
        seed = seed * 1103515245u + 12345u;
        // Seed 0 feeds the whole stream at once.
        const qsizetype length =
            seed == 12345u ? stream.size() : qMin<qsizetype>(stream.size() - position, 1 + (seed >> 16) % 17);
        outcome.events += parser.feed(stream.sliced(position, length));
        position += length;
    }
    outcome.retryMs = parser.retryMs();
    outcome.pendingBytes = parser.pendingBytes();
    outcome.overflowed = parser.overflowed();
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) {
        return 0;
    }
    // The first two bytes seed the chunk sizes, the third chooses the cap (none past 200); the rest is
    // the stream.
    const uint32_t seed = uint32_t(data[0]) << 8 | data[1];
    const qsizetype cap = data[2] > 200 ? SSEParser::defaultMaxBlockBytes : qsizetype(data[2]);
    const QByteArrayView stream = fuzz::bytesOf(data + 3, size - 3);

    const Outcome whole = parse(stream, cap, 0);
    require(parse(stream, cap, seed) == whole);
    return 0;
}
