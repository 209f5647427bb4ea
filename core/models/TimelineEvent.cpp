#include "models/TimelineEvent.h"

#include "models/KeyedDecoder.h"
#include "models/NumericText.h"

#include <array>

namespace parlane {
namespace {

constexpr std::array<const char16_t*, 9> kWireValues = {
    u"prompt", u"response", u"model_switch", u"tool", u"file", u"image", u"artifact", u"branch", u"unknown",
};

} // namespace

QString TimelineEvent::wireValue(Kind kind) {
    return QString::fromUtf16(kWireValues[size_t(kind)]);
}

std::optional<TimelineEvent::Kind> TimelineEvent::kindFromWire(const QString& text) {
    for (size_t i = 0; i < kWireValues.size(); ++i) {
        if (text == QStringView(kWireValues[i])) {
            return Kind(i);
        }
    }
    return std::nullopt;
}

QList<TimelineEvent::Kind> TimelineEvent::allKinds() {
    QList<Kind> kinds;
    for (size_t i = 0; i < kWireValues.size(); ++i) {
        kinds.append(Kind(i));
    }
    return kinds;
}

TimelineEvent TimelineEvent::make(const QString& type, std::optional<QDateTime> at,
                                  std::optional<QString> messageId, bool active, qint64 index) {
    TimelineEvent event;
    event.type = type;
    event.at = std::move(at);
    event.messageId = std::move(messageId);
    event.active = active;
    event.index = index;
    return event;
}

Result<TimelineEvent> TimelineEvent::decode(const JSONValue& value) {
    if (!value.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    const KeyedDecoder fields(value);
    // Keys are literals: a long timeline decodes thousands of events, and a key made per lookup showed.
    const auto text = [&](const QString& key) { return fields.string(key); };
    const auto integer = [&](const QString& key) { return fields.decodeLenientInt(key); };

    TimelineEvent event;
    event.type = text(QStringLiteral("type")).value_or(QStringLiteral("unknown"));
    event.at = fields.date(QStringLiteral("at"));
    event.active = fields.boolean(QStringLiteral("active")).value_or(true);
    // The record id may arrive as a number: it is kept as its plain decimal text.
    event.recordId = text(QStringLiteral("id"));
    if (!event.recordId) {
        if (const std::optional<double> number = fields.decodeLenientDouble(QStringLiteral("id"))) {
            event.recordId = numberText(*number);
        }
    }
    event.messageId = text(QStringLiteral("messageId"));
    event.preview = text(QStringLiteral("preview"));
    event.model = text(QStringLiteral("model"));
    event.provider = text(QStringLiteral("provider"));
    event.status = text(QStringLiteral("status"));
    event.from = text(QStringLiteral("from"));
    event.to = text(QStringLiteral("to"));
    event.tool = text(QStringLiteral("tool"));
    event.conversationId = text(QStringLiteral("conversationId"));
    event.title = text(QStringLiteral("title"));
    event.artifactType = text(QStringLiteral("artifactType"));
    event.mime = text(QStringLiteral("mime"));
    event.chars = integer(QStringLiteral("chars"));
    event.attachments = integer(QStringLiteral("attachments"));
    event.latencyMs = integer(QStringLiteral("latencyMs"));
    event.ttftMs = integer(QStringLiteral("ttftMs"));
    event.citations = integer(QStringLiteral("citations"));
    event.variant = integer(QStringLiteral("variant"));
    event.variants = integer(QStringLiteral("variants"));
    event.durationMs = integer(QStringLiteral("durationMs"));
    event.version = integer(QStringLiteral("version"));
    event.costUsd = fields.decodeLenientDouble(QStringLiteral("costUsd"));
    event.usage = fields.value<TokenUsage>(QStringLiteral("usage"));
    event.routing = fields.value<Routing>(QStringLiteral("routing"));
    event.filename = text(QStringLiteral("filename"));
    if (!event.filename) {
        event.filename = text(QStringLiteral("name"));
    }
    event.sizeBytes = integer(QStringLiteral("sizeBytes"));
    if (!event.sizeBytes) {
        event.sizeBytes = integer(QStringLiteral("size"));
    }
    return event;
}

} // namespace parlane
