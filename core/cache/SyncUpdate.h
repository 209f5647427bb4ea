#pragma once
// SyncUpdate: what a live event stream reports to its owner: the server's greeting with its
// position, a summary of what changed (one per received chunk), the loss of the connection (a
// reconnection wait begins) and the end of the session (the stream then finishes).
#include "cache/SyncInvalidation.h"

#include <QMetaType>

#include <variant>

namespace parlane {

class SyncUpdate {
public:
    // A "hello" arrived; `head` is the server's current position.
    struct Connected {
        qint64 head = 0;
        bool operator==(const Connected&) const = default;
    };
    // A chunk changed something; the value's head is the stream's position after the chunk.
    struct Invalidate {
        SyncInvalidation invalidation;
        bool operator==(const Invalidate&) const = default;
    };
    struct Disconnected {
        bool operator==(const Disconnected&) const = default;
    };
    struct SessionEnded {
        bool operator==(const SessionEnded&) const = default;
    };

    using Payload = std::variant<Connected, Invalidate, Disconnected, SessionEnded>;

    SyncUpdate() = default;
    template <typename T>
    requires std::is_constructible_v<Payload, T&&> SyncUpdate(T&& payload)
        : m_payload(std::forward<T>(payload)) {}

    static SyncUpdate connected(qint64 head) { return Connected{head}; }
    static SyncUpdate invalidate(SyncInvalidation invalidation) {
        return Invalidate{std::move(invalidation)};
    }
    static SyncUpdate disconnected() { return Disconnected{}; }
    static SyncUpdate sessionEnded() { return SessionEnded{}; }

    const Payload& payload() const { return m_payload; }
    template <typename T> const T* as() const { return std::get_if<T>(&m_payload); }
    template <typename T> bool is() const { return std::holds_alternative<T>(m_payload); }

    bool operator==(const SyncUpdate&) const = default;

private:
    Payload m_payload = Disconnected{};
};

} // namespace parlane

Q_DECLARE_METATYPE(parlane::SyncUpdate)
