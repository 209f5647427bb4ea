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

TimelineEvent TimelineEvent::make(const QString& type, std::optional<QDateTime> at, std::optional<QString> messageId,
                                  bool active, qint64 index) {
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
    const auto text = [&](const char* key) { return fields.string(QString::fromLatin1(key)); };
    const auto integer = [&](const char* key) { return fields.decodeLenientInt(QString::fromLatin1(key)); };

    TimelineEvent event;
    event.type = text("type").value_or(QStringLiteral("unknown"));
    event.at = fields.date(QStringLiteral("at"));
    event.active = fields.boolean(QStringLiteral("active")).value_or(true);
    // The record id may arrive as a number: it is kept as its plain decimal text.
    event.recordId = text("id");
    if (!event.recordId) {
        if (const std::optional<double> number = fields.decodeLenientDouble(QStringLiteral("id"))) {
            event.recordId = numberText(*number);
        }
    }
    event.messageId = text("messageId");
    event.preview = text("preview");
    event.model = text("model");
    event.provider = text("provider");
    event.status = text("status");
    event.from = text("from");
    event.to = text("to");
    event.tool = text("tool");
    event.conversationId = text("conversationId");
    event.title = text("title");
    event.artifactType = text("artifactType");
    event.mime = text("mime");
    event.chars = integer("chars");
    event.attachments = integer("attachments");
    event.latencyMs = integer("latencyMs");
    event.ttftMs = integer("ttftMs");
    event.citations = integer("citations");
    event.variant = integer("variant");
    event.variants = integer("variants");
    event.durationMs = integer("durationMs");
    event.version = integer("version");
    event.costUsd = fields.decodeLenientDouble(QStringLiteral("costUsd"));
    event.usage = fields.value<TokenUsage>(QStringLiteral("usage"));
    event.routing = fields.value<Routing>(QStringLiteral("routing"));
    event.filename = text("filename");
    if (!event.filename) {
        event.filename = text("name");
    }
    event.sizeBytes = integer("sizeBytes");
    if (!event.sizeBytes) {
        event.sizeBytes = integer("size");
    }
    return event;
}

} // namespace parlane
