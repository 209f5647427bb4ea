/*
 * Turns an event's name and JSON text into a typed `ChatEvent`. `ChatEvent::decode` answers the
 * events without data first, parses the rest once, and reads the value through `Members`, which
 * supplies the defaults. The names are split over three steps: a few in `decode` itself, then
 * `decodeTurnEvent`, then `decodeStatusEvent`. `Unknown` from the second step leads on to the
 * third, and `Unknown` from the third is the final answer.
 */
#include "streaming/ChatEvent.h"

#include "models/NumericText.h"


namespace parlane {

namespace {

// Member readers over the event's JSON: a member of the wrong kind counts as missing.
class Members {
public:
    explicit Members(const JSONValue& json)
        : m_json(json) {}

    const JSONValue* member(const QString& key) const { return m_json.find(key); }
    std::optional<QString> text(const QString& key) const {
        const JSONValue* value = member(key);
        const QString* text = value ? value->stringRef() : nullptr;
        return text ? std::optional<QString>(*text) : std::nullopt;
    }
    // The fallback stands in for a missing or ill-typed member only: a name sent as "" stays ""
    // and does not become "?".
    QString textOr(const QString& key, const QString& fallback) const { return text(key).value_or(fallback); }
    // A missing flag and one sent as false read the same; a caller that must tell them apart needs
    // `member`.
    bool boolean(const QString& key) const {
        const JSONValue* value = member(key);
        const bool* flag = value ? value->boolRef() : nullptr;
        return flag && *flag;
    }
    std::optional<qint64> integer(const QString& key) const {
        const JSONValue* value = member(key);
        return value ? value->intValue() : std::nullopt;
    }
    std::optional<double> number(const QString& key) const {
        const JSONValue* value = member(key);
        return value ? value->doubleValue() : std::nullopt;
    }
    // Unlike `record`, keeps a null that was sent: the result is then present and holds null,
    // while an absent key gives nothing.
    std::optional<JSONValue> json(const QString& key) const {
        const JSONValue* value = member(key);
        return value ? std::optional<JSONValue>(*value) : std::nullopt;
    }
    // A nested record; missing, null or undecodable gives nothing.
    template <typename T> std::optional<T> record(const QString& key) const {
        const JSONValue* value = member(key);
        if (!value || value->isNull()) {
            return std::nullopt;
        }
        // The decoding error is dropped here, so a malformed record costs the event that one field
        // and the others are still read.
        return T::decode(*value).toOptional();
    }

private:
    // A reference, not a copy: the JSON value must outlive the reader. In `decode` the value is a
    // local declared before its `Members`.
    const JSONValue& m_json;
};

// The fallback covers both a missing text and a text that names no known status. Callers choose it
// by event: `Running` for a call, `Ok` for a result.
ToolCallStatus statusOr(const std::optional<QString>& text, ToolCallStatus fallback) {
    return text ? toolCallStatusFromWire(*text).value_or(fallback) : fallback;
}

// "retrying" as text: a string as sent, a finite number as its integer part in decimal digits.
// A number beyond the 64-bit range is left out rather than written approximately.
std::optional<QString> retryingText(const JSONValue* value) {
    if (!value) {
        return std::nullopt;
    }
    if (const QString* text = value->stringRef()) {
        return *text;
    }
    // Kinds other than string and number, null included, end here with nothing.
    const double* number = value->numberRef();
    return number ? truncatedIntegerText(*number) : std::nullopt;
}

// Reads the event's whole data as the array, not a member of it. Data of another kind gives an
// empty list, and an element without a text id is skipped while the rest are kept.
QList<Artifact> artifactList(const JSONValue& json) {
    QList<Artifact> artifacts;
    const JSONValue::Array* elements = json.arrayRef();
    if (!elements) {
        return artifacts;
    }
    for (const JSONValue& element : *elements) {
        const Members members(element);
        const std::optional<QString> id =
            element.isObject() ? members.text(QStringLiteral("id")) : std::nullopt;
        if (!id) {
            continue;
        }
        Artifact artifact;
        artifact.id = *id;
        // Only id, type, language and title are read from the element; each artifact therefore
        // starts as its own root, at version 1 and unsaved.
        artifact.rootId = *id;
        artifact.version = 1;
        artifact.type = members.textOr(QStringLiteral("type"), QStringLiteral("text"));
        artifact.language = members.text(QStringLiteral("language"));
        artifact.title = members.textOr(QStringLiteral("title"), QStringLiteral("Artefact"));
        artifact.saved = false;
        artifacts.append(std::move(artifact));
    }
    return artifacts;
}

// Elements that are not strings are dropped without a placeholder: ["a", 3, "b"] gives "a", "b",
// so positions may differ from those sent. A null pointer gives an empty list.
QStringList stringElements(const JSONValue* value) {
    QStringList texts;
    const JSONValue::Array* elements = value ? value->arrayRef() : nullptr;
    if (elements) {
        for (const JSONValue& element : *elements) {
            if (const QString* text = element.stringRef()) {
                texts.append(*text);
            }
        }
    }
    return texts;
}

// Takes `json` beside its reader `m` because "part" and "artifacts" are decoded from the whole
// value rather than from named members. A name it does not handle comes back as `Unknown` with
// that same name, which `decode` relies on to try the next step.
ChatEvent decodeTurnEvent(QStringView name, const JSONValue& json, const Members& m) {
    if (name == u"conversation") {
        return ChatEvent::Conversation{
            m.textOr(QStringLiteral("id"), {}),      m.boolean(QStringLiteral("created")),
            m.text(QStringLiteral("userMessageId")), m.text(QStringLiteral("regenerated")),
            m.text(QStringLiteral("edited")),        m.text(QStringLiteral("continued"))};
    }
    if (name == u"start") {
        return ChatEvent::Start{m.textOr(QStringLiteral("messageId"), {}), m.text(QStringLiteral("model")),
                                m.text(QStringLiteral("provider")),
                                m.record<Routing>(QStringLiteral("routing")),
                                m.json(QStringLiteral("applied"))};
    }
    if (name == u"tool_call") {
        ToolCall call;
        call.id = m.textOr(QStringLiteral("id"), {});
        call.name = m.textOr(QStringLiteral("name"), QStringLiteral("?"));
        // A missing input and a null one both become null here, whereas `output` of "tool_result"
        // keeps the two apart.
        call.input = m.json(QStringLiteral("input")).value_or(JSONValue());
        call.status = statusOr(m.text(QStringLiteral("status")), ToolCallStatus::Running);
        return ChatEvent::ToolCallEvent{std::move(call)};
    }
    if (name == u"tool_result") {
        return ChatEvent::ToolResult{m.textOr(QStringLiteral("id"), {}),
                                     statusOr(m.text(QStringLiteral("status")), ToolCallStatus::Ok),
                                     m.json(QStringLiteral("output")), m.text(QStringLiteral("error")),
                                     m.integer(QStringLiteral("durationMs"))};
    }
    if (name == u"part") {
        if (json.isNull()) {
            return ChatEvent::Unknown{QStringLiteral("part")};
        }
        // A part that cannot be decoded becomes `Unknown` named "part". `decode` then also passes
        // it to `decodeStatusEvent`, which has no such name and gives the same `Unknown` again.
        Result<MessagePart> part = MessagePart::decode(json);
        if (!part) {
            return ChatEvent::Unknown{QStringLiteral("part")};
        }
        return ChatEvent::Part{std::move(part).value()};
    }
    if (name == u"artifacts") {
        return ChatEvent::Artifacts{artifactList(json)};
    }
    if (name == u"usage") {
        return ChatEvent::Usage{m.record<TokenUsage>(QStringLiteral("usage")),
                                m.number(QStringLiteral("costUsd")), m.integer(QStringLiteral("latencyMs")),
                                m.integer(QStringLiteral("ttftMs")), m.boolean(QStringLiteral("exactCost"))};
    }
    if (name == u"followups") {
        return ChatEvent::Followups{m.textOr(QStringLiteral("messageId"), {}),
                                    stringElements(m.member(QStringLiteral("suggestions")))};
    }
    return ChatEvent::Unknown{name.toString()};
}

ChatEvent decodeStatusEvent(QStringView name, const Members& m) {
    if (name == u"status") {
        return ChatEvent::Status{
            MessageStatus::fromWire(m.textOr(QStringLiteral("status"), QStringLiteral("complete"))),
            m.text(QStringLiteral("error")), m.text(QStringLiteral("code")),
            m.text(QStringLiteral("stopReason"))};
    }
    if (name == u"meta") {
        return ChatEvent::Meta{m.text(QStringLiteral("servedBy")),
                               retryingText(m.member(QStringLiteral("retrying")))};
    }
    if (name == u"title") {
        return ChatEvent::Title{m.textOr(QStringLiteral("title"), {})};
    }
    if (name == u"warning") {
        return ChatEvent::Warning{m.textOr(QStringLiteral("message"), {})};
    }
    if (name == u"error") {
        return ChatEvent::Error{m.textOr(QStringLiteral("message"), QStringLiteral("Erreur")),
                                m.text(QStringLiteral("code")), m.boolean(QStringLiteral("partial"))};
    }
    if (name == u"done") {
        // Here a missing status stays absent instead of reading as "complete", so the receiver can
        // tell that "done" named none.
        const std::optional<QString> status = m.text(QStringLiteral("status"));
        return ChatEvent::Done{status ? std::optional(MessageStatus::fromWire(*status)) : std::nullopt};
    }
    return ChatEvent::Unknown{name.toString()};
}

} // namespace

ChatEvent ChatEvent::decode(const SSEEvent& event) {
    return decode(event.event, event.data);
}

ChatEvent ChatEvent::decode(const QString& name, const QString& data) {
    // Events that carry nothing need no parse.
    if (name == u"resync") {
        return Resync{};
    }
    if (name == u"end") {
        return End{};
    }
    // Text that does not parse becomes null and the name still decides the type: a "text" event
    // with broken data gives `Text` with an empty delta, not `Unknown`.
    const JSONValue json = JSONValue::parse(data.toUtf8()).value_or(JSONValue());
    const Members m(json);
    if (name == u"text") {
        return Text{m.textOr(QStringLiteral("delta"), {})};
    }
    if (name == u"reasoning") {
        return Reasoning{m.textOr(QStringLiteral("delta"), {})};
    }
    if (name == u"run") {
        return Run{m.textOr(QStringLiteral("runId"), {})};
    }
    ChatEvent event = decodeTurnEvent(name, json, m);
    // Equal names mean that the turn step did not produce a typed event. A name added to either
    // step must not be repeated in the other, since the first match wins.
    if (const Unknown* unknown = event.as<Unknown>(); unknown && unknown->name == name) {
        return decodeStatusEvent(name, m);
    }
    return event;
}

} // namespace parlane
