#pragma once
// Nullable<T>: a value a request may leave out, send as JSON null, or send as a value. A plain
// optional of optional loses that difference too easily (`std::nullopt` reads as either), so the
// three states are named and only built through their own constructors.
#include <optional>
#include <utility>

namespace parlane {

template <typename T> class Nullable {
public:
    // Left out of the request.
    Nullable() = default;
    static Nullable absent() { return Nullable(); }
    // Sent as JSON null (or an empty query value): an explicit "none".
    static Nullable null() { return Nullable(State::Null, std::nullopt); }
    static Nullable of(T value) { return Nullable(State::Value, std::move(value)); }

    bool isAbsent() const { return m_state == State::Absent; }
    bool isNull() const { return m_state == State::Null; }
    // The value, present only in the third state.
    const std::optional<T>& value() const { return m_value; }

    bool operator==(const Nullable&) const = default;

private:
    enum class State { Absent, Null, Value };
    Nullable(State state, std::optional<T> value)
        : m_state(state)
        , m_value(std::move(value)) {}

    State m_state = State::Absent;
    std::optional<T> m_value;
};

} // namespace parlane
