/*
 * Turns a server-sent event into a typed LensEvent, chosen by the event's name. Decoding is
 * tolerant: missing or mistyped members become absent values or fallbacks, and bad sources are
 * skipped one by one. A `done` without a usable result and an unrecognised name both become
 * Unknown, which LensAccumulator ignores.
 */
#include "streaming/LensEvent.h"

#include "models/NumericText.h"


namespace parlane {

namespace {

// A member that is missing and one that is not a string look the same to callers: both give no
// value.
std::optional<QString> textMember(const JSONValue& json, const QString& key) {
    const JSONValue* value = json.find(key);
    const QString* text = value ? value->stringRef() : nullptr;
    return text ? std::optional<QString>(*text) : std::nullopt;
}

// A step given as a string, or as a number cut to its integer part. A number that is not finite or
// lies beyond the 64-bit range gives no step text.
std::optional<QString> stepText(const JSONValue* value) {
    if (!value) {
        return std::nullopt;
    }
    if (const QString* text = value->stringRef()) {
        return *text;
    }
    const double* number = value->numberRef();
    return number ? truncatedIntegerText(*number) : std::nullopt;
}

LensEvent step(const JSONValue& json) {
    const std::optional<QString> text = stepText(json.find(QStringLiteral("step")));
    // Id and label stand in for each other. A step of 2.7 without a label gives "2" for both; a
    // label without a step is also the id. A label that is present but empty stays empty, and
    // LensAccumulator then drops the step.
    const QString label = textMember(json, QStringLiteral("label")).value_or(text.value_or(QString()));
    return LensEvent::Step{text.value_or(label), label};
}

LensEvent sources(const JSONValue& json) {
    const JSONValue* member = json.find(QStringLiteral("sources"));
    // Accepts both an object with a `sources` array and a bare array. Any other shape gives an
    // empty list, not an error.
    const JSONValue::Array* elements = member && member->isArray() ? member->arrayRef() : json.arrayRef();
    QList<LensSource> list;
    if (elements) {
        for (const JSONValue& element : *elements) {
            if (element.isNull()) {
                continue;
            }
            std::optional<LensSource> source = LensSource::decode(element).toOptional();
            if (source && !source->url.isEmpty()) {
                list.append(std::move(*source));
            }
        }
    }
    return LensEvent::Sources{std::move(list)};
}

// Without a decodable result the run is not marked finished here; the End that follows then fails
// it in LensAccumulator.
LensEvent done(const JSONValue& json) {
    if (json.isNull()) {
        return LensEvent::Unknown{QStringLiteral("done")};
    }
    std::optional<StoredLens> result = StoredLens::decode(json).toOptional();
    if (!result) {
        return LensEvent::Unknown{QStringLiteral("done")};
    }
    return LensEvent::Done{std::move(*result)};
}

} // namespace

LensEvent LensEvent::decode(const SSEEvent& event) {
    const QString& name = event.event;
    // Tested before parsing, because the end event's data is not used.
    if (name == u"end") {
        return End{};
    }
    // Data that is not valid JSON becomes a default value, so the event keeps going through the
    // same fallbacks.
    const JSONValue json = JSONValue::parse(event.data.toUtf8()).value_or(JSONValue());
    if (name == u"text") {
        return Text{textMember(json, QStringLiteral("delta")).value_or(QString())};
    }
    if (name == u"run") {
        return Run{textMember(json, QStringLiteral("runId")).value_or(QString())};
    }
    if (name == u"start") {
        return Start{textMember(json, QStringLiteral("lens")), textMember(json, QStringLiteral("model")),
                     textMember(json, QStringLiteral("provider"))};
    }
    if (name == u"step") {
        return step(json);
    }
    if (name == u"sources") {
        return sources(json);
    }
    if (name == u"done") {
        return done(json);
    }
    if (name == u"error") {
        // `message` comes first, then `error`, then the fixed text. An empty `message` string
        // still counts as present and wins.
        const QString message =
            textMember(json, QStringLiteral("message"))
                .value_or(textMember(json, QStringLiteral("error")).value_or(QStringLiteral("Erreur")));
        return Error{message, textMember(json, QStringLiteral("code"))};
    }
    return Unknown{name};
}

} // namespace parlane
