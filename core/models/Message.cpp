#include "models/Message.h"

#include "models/Format.h"
#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

#include <QSet>

namespace parlane {
namespace {

// Element by element: a part that fails stays as an unknown part, so the rest of the answer
// survives and the cache writes the failing object back unchanged.
QList<MessagePart> decodeParts(const KeyedDecoder& fields) {
    QList<MessagePart> parts;
    const JSONValue* found = fields.present(QStringLiteral("parts"));
    const JSONValue::Array* array = found ? found->arrayRef() : nullptr;
    if (array == nullptr) {
        return parts;
    }
    parts.reserve(array->size());
    for (const JSONValue& element : *array) {
        parts.append(MessagePart::decodeKeeping(element));
    }
    return parts;
}

} // namespace

Result<Message> Message::decode(const JSONValue& value) {
    return decode(value, QDateTime::currentDateTimeUtc());
}

Result<Message> Message::decode(const JSONValue& value, const QDateTime& now) {
    const KeyedDecoder fields(value);
    Result<QString> id = fields.require<QString>(QStringLiteral("id"));
    if (!id) {
        return id.error();
    }
    Message m;
    m.id = *id;
    m.conversationId = fields.string(QStringLiteral("conversation_id")).value_or(QString());
    m.parentId = fields.string(QStringLiteral("parent_id"));
    m.role = fields.value<MessageRole>(QStringLiteral("role")).value_or(MessageRole::Assistant);
    m.parts = decodeParts(fields);
    if (std::optional<QString> text = fields.string(QStringLiteral("text"))) {
        m.text = std::move(*text);
    } else {
        m.text = joinedText(m.parts);
    }
    m.modelId = fields.string(QStringLiteral("model_id"));
    m.provider = fields.string(QStringLiteral("provider"));
    m.settings = fields.json(QStringLiteral("settings"));
    m.routing = fields.value<Routing>(QStringLiteral("routing"));
    m.usage = fields.value<TokenUsage>(QStringLiteral("usage"));
    m.costUsd = fields.decodeLenientDouble(QStringLiteral("cost_usd"));
    m.latencyMs = fields.decodeLenientInt(QStringLiteral("latency_ms"));
    m.ttftMs = fields.decodeLenientInt(QStringLiteral("ttft_ms"));
    m.status = fields.value<MessageStatus>(QStringLiteral("status")).value_or(MessageStatus());
    m.error = fields.string(QStringLiteral("error"));
    m.errorCode = fields.string(QStringLiteral("error_code"));
    m.stopReason = fields.string(QStringLiteral("stop_reason"));
    m.active = fields.boolean(QStringLiteral("active")).value_or(true);
    const std::optional<QDateTime> created = fields.date(QStringLiteral("created_at"));
    m.createdAtFromServer = created.has_value();
    m.createdAt = created.value_or(now);
    m.followups = fields.stringList(QStringLiteral("followups"));
    m.exactCost = fields.boolean(QStringLiteral("exactCost"));
    return m;
}

JSONValue Message::encode() const {
    KeyedEncoder out;
    out.set(QStringLiteral("id"), id)
        .set(QStringLiteral("conversation_id"), conversationId)
        .set(QStringLiteral("parent_id"), parentId)
        .set(QStringLiteral("role"), messageRoleWire(role))
        .set(QStringLiteral("parts"), parts)
        .set(QStringLiteral("text"), text)
        .set(QStringLiteral("model_id"), modelId)
        .set(QStringLiteral("provider"), provider)
        .set(QStringLiteral("settings"), settings)
        .set(QStringLiteral("routing"), routing)
        .set(QStringLiteral("usage"), usage)
        .set(QStringLiteral("cost_usd"), costUsd)
        .set(QStringLiteral("latency_ms"), latencyMs)
        .set(QStringLiteral("ttft_ms"), ttftMs)
        .set(QStringLiteral("status"), status)
        .set(QStringLiteral("error"), error)
        .set(QStringLiteral("error_code"), errorCode)
        .set(QStringLiteral("stop_reason"), stopReason)
        .set(QStringLiteral("active"), active)
        .set(QStringLiteral("followups"), followups)
        .set(QStringLiteral("exactCost"), exactCost);
    if (createdAtFromServer) {
        out.set(QStringLiteral("created_at"), createdAt);
    }
    return out.value();
}

QString Message::joinedText(const QList<MessagePart>& parts) {
    QStringList texts;
    for (const MessagePart& part : parts) {
        if (const MessagePart::Text* text = part.as<MessagePart::Text>()) {
            texts.append(text->text);
        }
    }
    return texts.join(u'\n');
}

std::optional<QString> Message::reasoningText() const {
    for (const MessagePart& part : parts) {
        const MessagePart::Reasoning* reasoning = part.as<MessagePart::Reasoning>();
        if (reasoning != nullptr && !reasoning->text.isEmpty()) {
            return reasoning->text;
        }
    }
    return std::nullopt;
}

QList<Citation> Message::citations() const {
    QList<Citation> result;
    QSet<QString> seen;
    for (const MessagePart& part : parts) {
        const Citation* citation = part.as<Citation>();
        if (citation == nullptr || citation->url.isEmpty() || seen.contains(citation->url)) {
            continue;
        }
        seen.insert(citation->url);
        result.append(*citation);
    }
    return result;
}

std::optional<AppliedParameters> Message::appliedParameters() const {
    const JSONValue* applied = settings ? settings->find(QStringLiteral("applied")) : nullptr;
    if (applied == nullptr) {
        return std::nullopt;
    }
    return AppliedParameters::decode(*applied).toOptional();
}

bool Message::isExactCost() const {
    if (exactCost) {
        return *exactCost;
    }
    return usage && usage->costUsd;
}

std::optional<QString> Message::costLabel(const std::optional<QString>& route) const {
    if (route && *route == QLatin1String("local")) {
        return QStringLiteral("local \u00b7 0 $");
    }
    if (!costUsd) {
        return std::nullopt;
    }
    return Format::cost(costUsd, 4) +
           (isExactCost() ? QStringLiteral(" facturé") : QStringLiteral(" estimé"));
}

} // namespace parlane
