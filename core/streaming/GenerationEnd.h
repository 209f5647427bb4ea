#pragma once
// GenerationEnd: how a turn ended. A cancelled turn has no end state: its stream stops instead.
#include "api/APIError.h"

#include <QString>

#include <variant>

namespace parlane {

class GenerationEnd {
public:
    // The server already had this turn (a repeated client request id); adopt and reload that conversation.
    struct Deduplicated {
        QString conversationId;
        bool operator==(const Deduplicated&) const = default;
    };
    // Every POST attempt failed on the network: the message was not sent.
    struct NotSent {
        APIError error;
        bool operator==(const NotSent&) const = default;
    };
    // The server refused the turn (or a reattach kept being refused), or answered unexpected JSON.
    struct Refused {
        APIError error;
        bool operator==(const Refused&) const = default;
    };
    struct Completed { // the stream delivered its end event
        bool operator==(const Completed&) const = default;
    };
    struct RunGone { // the server no longer has the run
        bool operator==(const RunGone&) const = default;
    };
    struct SessionEnded { // the session was locked or ended
        bool operator==(const SessionEnded&) const = default;
    };

    using Payload = std::variant<Deduplicated, NotSent, Refused, Completed, RunGone, SessionEnded>;

    GenerationEnd() = default;
    template <typename T>
    requires std::is_constructible_v<Payload, T&&> GenerationEnd(T&& payload)
        : m_payload(std::forward<T>(payload)) {}

    const Payload& payload() const { return m_payload; }
    template <typename T> const T* as() const { return std::get_if<T>(&m_payload); }
    template <typename T> bool is() const { return std::holds_alternative<T>(m_payload); }

    bool operator==(const GenerationEnd&) const = default;

private:
    Payload m_payload = Completed{};
};

} // namespace parlane
