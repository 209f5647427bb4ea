/*
 * Turns one JSON object of a timeline into a TimelineEvent and maps event kinds to and from their
 * wire texts. Decoding looks up its members through a sorted key table, addressed by EventKey, and
 * leaves unreadable fields absent or at their defaults. The type is stored as plain text; kind()
 * translates it on demand through kindFromWire(), so an unfamiliar type survives decoding.
 */
#include "models/TimelineEvent.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedMembers.h"
#include "models/NumericText.h"

#include <array>

namespace parlane {
namespace {

// Position is meaning here: entry i is the text of Kind(i), for example modelSwitch is 2 and entry
// 2 is "model_switch". A new kind must take the same place in both lists.
constexpr std::array<const char16_t*, 9> kWireValues = {
    u"prompt", u"response", u"model_switch", u"tool", u"file", u"image", u"artifact", u"branch", u"unknown",
};

// The keys an event is read from, sorted by UTF-16 code units as objects keep their members; `EventKey`
// follows the same order. Its names are kept apart from the message's keys of the same names.
namespace timelineEventKeys {

// Each enumerator is the index of its key in kEventKeys, and kEventKeyCount, kept last, gives the
// size of that table.
enum EventKey : size_t {
    kActive,
    kArtifactType,
    kAt,
    kAttachments,
    kChars,
    kCitations,
    kConversationId,
    kCostUsd,
    kDurationMs,
    kFilename,
    kFrom,
    kId,
    kLatencyMs,
    kMessageId,
    kMime,
    kModel,
    kName,
    kPreview,
    kProvider,
    kRouting,
    kSize,
    kSizeBytes,
    kStatus,
    kTitle,
    kTo,
    kTool,
    kTtftMs,
    kType,
    kUsage,
    kVariant,
    kVariants,
    kVersion,
    kEventKeyCount,
};

} // namespace timelineEventKeys

using timelineEventKeys::EventKey;

// To add a key, insert it at its sorted place both here and in EventKey. "artifactType" comes
// before "at" because r sorts before t, and "size" before "sizeBytes" because a prefix sorts
// first. An enumerator added without its text still compiles: the array is then filled up with an
// empty view at the end and later keys are shifted.
constexpr std::array<QStringView, timelineEventKeys::kEventKeyCount> kEventKeys = {
    u"active",    u"artifactType", u"at",       u"attachments", u"chars",    u"citations", u"conversationId",
    u"costUsd",   u"durationMs",   u"filename", u"from",        u"id",       u"latencyMs", u"messageId",
    u"mime",      u"model",        u"name",     u"preview",     u"provider", u"routing",   u"size",
    u"sizeBytes", u"status",       u"title",    u"to",          u"tool",     u"ttftMs",    u"type",
    u"usage",     u"variant",      u"variants", u"version",
};

} // namespace

// The kind is used as an index without a range check, so it must be a declared enumerator.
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

// Follows the declaration order of Kind and includes unknown, which comes last.
QList<TimelineEvent::Kind> TimelineEvent::allKinds() {
    QList<Kind> kinds;
    for (size_t i = 0; i < kWireValues.size(); ++i) {
        kinds.append(Kind(i));
    }
    return kinds;
}

// Fields without a parameter keep their defaults. The type is taken as given, not checked against
// the known kinds.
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
    // A long timeline decodes thousands of events: their members are found in one walk.
    using enum EventKey;
    const KeyedMembers fields(value, kEventKeys);
    const auto text = [&](EventKey key) { return fields.string(key); };
    const auto integer = [&](EventKey key) { return fields.decodeLenientInt(key); };

    TimelineEvent event;
    event.type = text(kType).value_or(QStringLiteral("unknown"));
    event.at = fields.date(kAt);
    event.active = fields.boolean(kActive).value_or(true);
    // The record id may arrive as a number: it is kept as its plain decimal text.
    event.recordId = text(kId);
    // The number is tried only when no text was read.
    if (!event.recordId) {
        if (const std::optional<double> number = fields.decodeLenientDouble(kId)) {
            event.recordId = numberText(*number);
        }
    }
    event.messageId = text(kMessageId);
    event.preview = text(kPreview);
    event.model = text(kModel);
    event.provider = text(kProvider);
    event.status = text(kStatus);
    event.from = text(kFrom);
    event.to = text(kTo);
    event.tool = text(kTool);
    event.conversationId = text(kConversationId);
    event.title = text(kTitle);
    event.artifactType = text(kArtifactType);
    event.mime = text(kMime);
    event.chars = integer(kChars);
    event.attachments = integer(kAttachments);
    event.latencyMs = integer(kLatencyMs);
    event.ttftMs = integer(kTtftMs);
    event.citations = integer(kCitations);
    event.variant = integer(kVariant);
    event.variants = integer(kVariants);
    event.durationMs = integer(kDurationMs);
    event.version = integer(kVersion);
    event.costUsd = fields.decodeLenientDouble(kCostUsd);
    event.usage = fields.value<TokenUsage>(kUsage);
    event.routing = fields.value<Routing>(kRouting);
    event.filename = text(kFilename);
    // "name" is a fallback: it is read only when "filename" gave nothing.
    if (!event.filename) {
        event.filename = text(kName);
    }
    event.sizeBytes = integer(kSizeBytes);
    // The test is on presence, not on the number: a "sizeBytes" of 0 stays 0 and "size" is not
    // consulted.
    if (!event.sizeBytes) {
        event.sizeBytes = integer(kSize);
    }
    // index is not read from the JSON and is still 0 here; whoever builds the timeline has to
    // number the events.
    return event;
}

} // namespace parlane
