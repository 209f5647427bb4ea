#pragma once
// LensEvent: one event of a lens run's stream (summarise, explain, verify an answer). Decoding never
// fails: an unknown name gives `Unknown`, data that is not JSON reads as null, and a `done` whose data
// is not a stored lens gives `Unknown` with "done".
#include "models/LensSource.h"
#include "models/SSEEvent.h"
#include "models/StoredLens.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace parlane {

class LensEvent {
public:
    struct Run {
        QString runId;
        bool operator==(const Run&) const = default;
    };
    struct Start {
        std::optional<QString> lens;
        std::optional<QString> model;
        std::optional<QString> provider;
        bool operator==(const Start&) const = default;
    };
    struct Step {
        QString id;
        QString label;
        bool operator==(const Step&) const = default;
    };
    struct Sources {
        QList<LensSource> sources; // none with an empty url
        bool operator==(const Sources&) const = default;
    };
    struct Text {
        QString delta;
        bool operator==(const Text&) const = default;
    };
    struct Done {
        StoredLens result;
        bool operator==(const Done&) const = default;
    };
    struct Error {
        QString message;
        std::optional<QString> code;
        bool operator==(const Error&) const = default;
    };
    struct Unknown {
        QString name;
        bool operator==(const Unknown&) const = default;
    };
    struct End {
        bool operator==(const End&) const = default;
    };

    using Payload = std::variant<Run, Start, Step, Sources, Text, Done, Error, Unknown, End>;

    LensEvent() = default;
    template <typename T>
    requires std::is_constructible_v<Payload, T&&> LensEvent(T&& payload)
        : m_payload(std::forward<T>(payload)) {}

    static LensEvent decode(const SSEEvent& event);

    const Payload& payload() const { return m_payload; }
    template <typename T> const T* as() const { return std::get_if<T>(&m_payload); }
    template <typename T> bool is() const { return std::holds_alternative<T>(m_payload); }

    bool operator==(const LensEvent&) const = default;

private:
    Payload m_payload = Unknown{};
};

} // namespace parlane
