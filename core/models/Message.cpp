/*
 * Converts chat messages to and from JSON and derives what is shown from them: text, reasoning,
 * citations, applied parameters and a cost label. Decoding needs only an id; the other fields are
 * found in one walk over the object and fall back or stay absent. Encoding writes the same keys,
 * except that a creation time filled in locally is left out. The derived readers work from the
 * stored fields on each call and cache nothing.
 */
#include "models/Message.h"

#include "models/Format.h"
#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"
#include "models/KeyedMembers.h"

#include <QSet>

#include <array>

namespace parlane {
namespace {

// The keys a message is read from, sorted by UTF-16 code units as objects keep their members;
// `MessageKey` follows the same order. A long conversation decodes thousands of messages: their
// members are found in one walk instead of a search per key.
enum MessageKey : size_t {
    kActive,
    kConversationId,
    kCostUsd,
    kCreatedAt,
    kError,
    kErrorCode,
    kExactCost,
    kFollowups,
    kId,
    kLatencyMs,
    kModelId,
    kParentId,
    kParts,
    kProvider,
    kRole,
    kRouting,
    kSettings,
    kStatus,
    kStopReason,
    kText,
    kTtftMs,
    kUsage,
    // Must stay last: its value is the number of keys and sizes the array below.
    kMessageKeyCount,
};

// Each position must match its enumerator, as fields are read by index; a key added to one list
// only would shift the later reads. The order is by code unit: "error" comes before "error_code",
// and "error_code" before "exactCost" because r is below x.
constexpr std::array<QStringView, kMessageKeyCount> kMessageKeys = {
    u"active",     u"conversation_id", u"cost_usd",  u"created_at",  u"error",
    u"error_code", u"exactCost",       u"followups", u"id",          u"latency_ms",
    u"model_id",   u"parent_id",       u"parts",     u"provider",    u"role",
    u"routing",    u"settings",        u"status",    u"stop_reason", u"text",
    u"ttft_ms",    u"usage",
};

// Element by element: a part that fails stays as an unknown part, so the rest of the answer
// survives and the cache writes the failing object back unchanged.
QList<MessagePart> decodeParts(const JSONValue* found) {
    QList<MessagePart> parts;
    // Missing, null or non-array parts give an empty list, not a failure.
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

// Takes the fallback time as an argument, so the same input and time give the same creation date.
Result<Message> Message::decode(const JSONValue& value, const QDateTime& now) {
    const KeyedDecoder required(value);
    Result<QString> id = required.require<QString>(QStringLiteral("id"));
    if (!id) {
        return id.error();
    }
    // The view points into value, which the caller keeps alive for the whole decode.
    const KeyedMembers fields(value, kMessageKeys);
    Message m;
    m.id = *id;
    m.conversationId = fields.string(kConversationId).value_or(QString());
    m.parentId = fields.string(kParentId);
    // A missing or unreadable role counts as the assistant's.
    m.role = fields.value<MessageRole>(kRole).value_or(MessageRole::Assistant);
    m.parts = decodeParts(fields.present(kParts));
    // A text that is present wins over the parts, even when it is empty or differs from them.
    if (std::optional<QString> text = fields.string(kText)) {
        m.text = std::move(*text);
        // The server sends the text beside the parts that hold it: one string for both, not two.
        if (const QString joined = joinedText(m.parts); joined == m.text) {
            // The content is equal, so only the storage changes: with a single text part, joined
            // shares that part's string and the separate copy is released.
            m.text = joined;
        }
    } else {
        m.text = joinedText(m.parts);
    }
    m.modelId = fields.string(kModelId);
    m.provider = fields.string(kProvider);
    m.settings = fields.value<JSONValue>(kSettings);
    m.routing = fields.value<Routing>(kRouting);
    m.usage = fields.value<TokenUsage>(kUsage);
    m.costUsd = fields.decodeLenientDouble(kCostUsd);
    m.latencyMs = fields.decodeLenientInt(kLatencyMs);
    m.ttftMs = fields.decodeLenientInt(kTtftMs);
    m.status = fields.value<MessageStatus>(kStatus).value_or(MessageStatus());
    m.error = fields.string(kError);
    m.errorCode = fields.string(kErrorCode);
    m.stopReason = fields.string(kStopReason);
    m.active = fields.boolean(kActive).value_or(true);
    // The flag must record whether the server sent a date before the fallback hides the
    // difference; encode relies on it.
    const std::optional<QDateTime> created = fields.date(kCreatedAt);
    m.createdAtFromServer = created.has_value();
    m.createdAt = created.value_or(now);
    m.followups = fields.value<QStringList>(kFollowups);
    m.exactCost = fields.boolean(kExactCost);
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
    // Writing the fallback time would make it pass for a server date at the next decode. Without
    // the key, that decode uses its own current time.
    if (createdAtFromServer) {
        out.set(QStringLiteral("created_at"), createdAt);
    }
    return out.value();
}

// Parts of other kinds are skipped. Texts "A" and "B" give "A\nB"; an empty text part still adds
// its line break, and no text parts give an empty string.
QString Message::joinedText(const QList<MessagePart>& parts) {
    QStringList texts;
    for (const MessagePart& part : parts) {
        if (const MessagePart::Text* text = part.as<MessagePart::Text>()) {
            texts.append(text->text);
        }
    }
    // One text part, as most answers have: its own string, shared rather than copied (a message keeps
    // its text beside its parts, and a long conversation holds thousands of them).
    if (texts.size() == 1) {
        return texts.first();
    }
    return texts.join(u'\n');
}

// Returns the first non-empty reasoning part alone; later ones are not joined to it.
std::optional<QString> Message::reasoningText() const {
    for (const MessagePart& part : parts) {
        const MessagePart::Reasoning* reasoning = part.as<MessagePart::Reasoning>();
        if (reasoning != nullptr && !reasoning->text.isEmpty()) {
            return reasoning->text;
        }
    }
    return std::nullopt;
}

// Keeps the first citation for each exact address, in part order: addresses a, b, a give a, b, and
// the second a loses its own details. The set only speeds up the duplicate test; the list holds
// the order.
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
    // Parameters that do not decode are reported as absent, just like missing ones.
    return AppliedParameters::decode(*applied).toOptional();
}

bool Message::isExactCost() const {
    // The test is for presence, so an explicit false is returned as it is and a cost in the usage
    // cannot override it.
    if (exactCost) {
        return *exactCost;
    }
    return usage && usage->costUsd;
}

std::optional<QString> Message::costLabel(const std::optional<QString>& route) const {
    // Tested before the cost, so a local message gets this label even with no cost recorded or a
    // different one.
    if (route && *route == QLatin1String("local")) {
        return QStringLiteral("local \u00b7 0 $");
    }
    // Only an absent cost gives no label; a recorded cost of 0 still gets one.
    if (!costUsd) {
        return std::nullopt;
    }
    return Format::cost(costUsd, 4) +
           (isExactCost() ? QStringLiteral(" facturé") : QStringLiteral(" estimé"));
}

} // namespace parlane
