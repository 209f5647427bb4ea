/*
 * Turns a named stream frame into a typed event. The SSE overload parses the data text and hands
 * it to the other overload, which picks the payload by name. Frames that can't be attributed to a
 * model become Unknown, which ArenaAccumulator::apply ignores.
 */
#include "arena/ArenaEvent.h"

#include "arena/ArenaRead.h"

namespace parlane {

namespace {

const QString modelKey = QStringLiteral("model");
const QString deltaKey = QStringLiteral("delta");
const QString messageKey = QStringLiteral("message");
const QString fallbackMessage = QStringLiteral("Erreur");

// "model" and "delta" must both be strings (empty ones accepted).
template <typename Piece> ArenaEvent piece(const QString& name, const JSONValue& data) {
    std::optional<QString> model = ArenaRead::string(data, modelKey);
    std::optional<QString> delta = ArenaRead::string(data, deltaKey);
    if (!model || !delta) {
        return ArenaEvent::Unknown{name};
    }
    return Piece{std::move(*model), std::move(*delta)};
}

ArenaEvent start(const JSONValue& data) {
    ArenaEvent::Start start;
    start.id = ArenaRead::string(data, QStringLiteral("id"));
    const JSONValue* models = data.find(QStringLiteral("models"));
    if (const JSONValue::Array* elements = models != nullptr ? models->arrayRef() : nullptr) {
        for (const JSONValue& element : *elements) {
            // An unreadable model entry is dropped alone; the others are still announced.
            if (std::optional<ArenaModelInfo> info = ArenaModelInfo::parse(element)) {
                start.models.append(std::move(*info));
            }
        }
    }
    return start;
}

} // namespace

ArenaEvent ArenaEvent::parse(const QString& name, const JSONValue& data) {
    if (name == u"start") {
        // A start frame is never Unknown: without an id or models it is just an empty
        // announcement.
        return start(data);
    }
    if (name == u"text") {
        return piece<Text>(name, data);
    }
    if (name == u"reasoning") {
        return piece<Reasoning>(name, data);
    }
    if (name == u"model_error") {
        std::optional<QString> model = ArenaRead::string(data, modelKey);
        if (!model) {
            return Unknown{name};
        }
        // The model is required to find the column, while a missing message only falls back, so
        // the failure still shows.
        return ModelError{std::move(*model), ArenaRead::string(data, messageKey).value_or(fallbackMessage)};
    }
    if (name == u"model_done") {
        std::optional<ArenaResult> result = ArenaResult::parse(data);
        if (!result) {
            return Unknown{name};
        }
        return ModelDone{std::move(*result)};
    }
    if (name == u"done") {
        // Yields Done even without an id, so the end of the run isn't lost to poor data.
        return Done{ArenaRead::string(data, QStringLiteral("id"))};
    }
    if (name == u"error") {
        // "message" wins over "error" when both are strings; the fallback is used only when
        // neither is.
        std::optional<QString> message = ArenaRead::string(data, messageKey);
        if (!message) {
            message = ArenaRead::string(data, QStringLiteral("error"));
        }
        return Failure{message.value_or(fallbackMessage)};
    }
    return Unknown{name};
}

ArenaEvent ArenaEvent::parse(const SSEEvent& event) {
    // Data that is not JSON still reaches the name dispatch: a "text" frame then ends as Unknown,
    // an "error" frame as Failure with "Erreur".
    return parse(event.event, JSONValue::parse(event.data.toUtf8()).value_or(JSONValue()));
}

} // namespace parlane
