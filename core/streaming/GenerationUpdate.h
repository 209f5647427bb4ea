#pragma once
// GenerationUpdate: one element of a turn's update stream: a phase, a decoded chat event (every
// event but `end`, `run` included), a warning for the user, or the end state (always the last).
#include "streaming/ChatEvent.h"
#include "streaming/GenerationEnd.h"
#include "streaming/GenerationPhase.h"

#include <QMetaType>
#include <QString>

#include <variant>

namespace parlane {

class GenerationUpdate {
public:
    struct Phase {
        GenerationPhase phase;
        bool operator==(const Phase&) const = default;
    };
    struct Event {
        ChatEvent event;
        bool operator==(const Event&) const = default;
    };
    struct Warning {
        QString message;
        bool operator==(const Warning&) const = default;
    };
    struct Ended {
        GenerationEnd end;
        bool operator==(const Ended&) const = default;
    };

    using Payload = std::variant<Phase, Event, Warning, Ended>;

    GenerationUpdate() = default;
    template <typename T>
    requires std::is_constructible_v<Payload, T&&> GenerationUpdate(T&& payload)
        : m_payload(std::forward<T>(payload)) {}

    static GenerationUpdate phase(GenerationPhase phase) { return Phase{phase}; }
    static GenerationUpdate ended(GenerationEnd end) { return Ended{std::move(end)}; }

    const Payload& payload() const { return m_payload; }
    template <typename T> const T* as() const { return std::get_if<T>(&m_payload); }
    template <typename T> bool is() const { return std::holds_alternative<T>(m_payload); }

    bool operator==(const GenerationUpdate&) const = default;

private:
    Payload m_payload = Phase{GenerationPhase::Idle};
};

} // namespace parlane

Q_DECLARE_METATYPE(parlane::GenerationUpdate)
