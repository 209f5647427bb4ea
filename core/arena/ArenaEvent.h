#pragma once
// ArenaEvent: one frame of a comparison's event stream, decoded. The stream interleaves every
// model's output; "run" and "end" belong to the run follower and never come here. Decoding never
// fails: data that is not JSON reads as null, a frame missing a required member becomes `Unknown`
// with its name, and a message that is missing reads "Erreur".
#include "arena/ArenaModelInfo.h"
#include "arena/ArenaResult.h"
#include "models/JSONValue.h"
#include "models/SSEEvent.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace parlane {

class ArenaEvent {
public:
    // "start": the comparison's id and the models it runs.
    struct Start {
        std::optional<QString> id;
        QList<ArenaModelInfo> models;
        bool operator==(const Start&) const = default;
    };
    // "text": the next piece of one model's answer.
    struct Text {
        QString model;
        QString delta;
        bool operator==(const Text&) const = default;
    };
    // "reasoning": the next piece of one model's reasoning summary.
    struct Reasoning {
        QString model;
        QString delta;
        bool operator==(const Reasoning&) const = default;
    };
    // "model_error": one model failed (its column stays open until its result).
    struct ModelError {
        QString model;
        QString message;
        bool operator==(const ModelError&) const = default;
    };
    // "model_done": one model's final report.
    struct ModelDone {
        ArenaResult result;
        bool operator==(const ModelDone&) const = default;
    };
    // "done": the comparison is over (and stored under `id`).
    struct Done {
        std::optional<QString> id;
        bool operator==(const Done&) const = default;
    };
    // "error": a failure of the whole comparison.
    struct Failure {
        QString message;
        bool operator==(const Failure&) const = default;
    };
    struct Unknown {
        QString name;
        bool operator==(const Unknown&) const = default;
    };

    using Payload = std::variant<Start, Text, Reasoning, ModelError, ModelDone, Done, Failure, Unknown>;

    ArenaEvent() = default;
    template <typename T>
    requires std::is_constructible_v<Payload, T&&> ArenaEvent(T&& payload)
        : m_payload(std::forward<T>(payload)) {}

    // Decodes one frame by its exact (case-sensitive) name and its data.
    static ArenaEvent parse(const QString& name, const JSONValue& data);
    // The frame's data text read as JSON first (null when it is not JSON).
    static ArenaEvent parse(const SSEEvent& event);

    const Payload& payload() const { return m_payload; }
    template <typename T> const T* as() const { return std::get_if<T>(&m_payload); }
    template <typename T> bool is() const { return std::holds_alternative<T>(m_payload); }

    bool operator==(const ArenaEvent&) const = default;

private:
    Payload m_payload = Unknown{};
};

} // namespace parlane
