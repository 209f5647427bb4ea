// The web-platform-tests parsing cases of server-sent events (the shared corpora, read in place),
// fed whole, split at every point and byte by byte. Where this parser's rules differ from the web's
// (an event keeps an empty name, an index belongs to its own block, a bad retry clears the value),
// the case carries its own expectation. Skipped when the corpora are not beside the project.
#include "streaming/SSEParser.h"

#include "models/JSONValue.h"

#include <QFile>
#include <gtest/gtest.h>

namespace parlane {
namespace {

std::optional<qint64> indexOf(const JSONValue* value) {
    if (value == nullptr || value->isNull()) {
        return std::nullopt;
    }
    if (const double* number = value->numberRef()) {
        return qint64(*number);
    }
    // The web's last event id as text: an index only when it is a decimal integer.
    bool ok = false;
    const qint64 parsed = value->stringRef() != nullptr ? value->stringRef()->toLongLong(&ok) : 0;
    return ok ? std::optional<qint64>(parsed) : std::nullopt;
}

QList<SSEEvent> expectedEvents(const JSONValue& testCase) {
    const JSONValue* own = testCase.find(QStringLiteral("part4101"));
    const bool ownRules = own != nullptr && own->arrayRef() != nullptr;
    const JSONValue::Array& list =
        ownRules ? *own->arrayRef() : *testCase.find(QStringLiteral("whatwg"))->arrayRef();
    QList<SSEEvent> events;
    for (const JSONValue& item : list) {
        SSEEvent event;
        event.event = *item.find(ownRules ? QStringLiteral("event") : QStringLiteral("type"))->stringRef();
        event.data = *item.find(QStringLiteral("data"))->stringRef();
        event.index = indexOf(item.find(ownRules ? QStringLiteral("index") : QStringLiteral("lastEventId")));
        events.append(event);
    }
    return events;
}

TEST(SSEConformance, WebPlatformTestsCasesInEveryChunking) {
    QFile file(QStringLiteral(PARLANE_CORPORA_DIR "/wpt/eventsource-cases.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        GTEST_SKIP() << "no shared corpora at " PARLANE_CORPORA_DIR;
    }
    const std::optional<JSONValue> document = JSONValue::parse(file.readAll());
    ASSERT_TRUE(document.has_value());
    const JSONValue::Array& cases = *document->find(QStringLiteral("cases"))->arrayRef();
    ASSERT_FALSE(cases.isEmpty());
    for (const JSONValue& testCase : cases) {
        const std::string id = testCase.find(QStringLiteral("id"))->stringRef()->toStdString();
        const QByteArray stream = testCase.find(QStringLiteral("input"))->stringRef()->toUtf8();
        const QList<SSEEvent> expected = expectedEvents(testCase);
        const std::optional<qint64> retry = indexOf(testCase.find(QStringLiteral("part4101Retry")));
        for (qsizetype split = 0; split <= stream.size(); ++split) {
            SSEParser parser;
            QList<SSEEvent> events = parser.feed(QByteArrayView(stream).first(split));
            events += parser.feed(QByteArrayView(stream).sliced(split));
            EXPECT_EQ(events, expected) << id << ", split at " << split;
            EXPECT_EQ(parser.retryMs(), retry) << id;
        }
        SSEParser parser;
        QList<SSEEvent> events;
        for (char byte : stream) {
            events += parser.feed(QByteArrayView(&byte, 1));
        }
        EXPECT_EQ(events, expected) << id << ", byte by byte";
    }
}

} // namespace
} // namespace parlane
