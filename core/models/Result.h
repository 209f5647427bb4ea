#pragma once
// The one result type of the project: a value or an error, never an exception across the event loop.
#include <QString>

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace parlane {

// A failure with its text. Decoding failures carry an English diagnostic ("Missing key id");
// errors meant for the user carry their French message.
struct Error {
    QString message;

    bool operator==(const Error&) const = default;
};

template <typename T, typename E = Error>
class [[nodiscard]] Result {
public:
    Result(const T& value) : m_state(std::in_place_index<0>, value) {}
    Result(T&& value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(const E& error) : m_state(std::in_place_index<1>, error) {}
    Result(E&& error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<0>(m_state); }
    T& value() & { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    const T* operator->() const { return &value(); }

    const E& error() const { return std::get<1>(m_state); }

    // The value, or `fallback` when this holds an error.
    T valueOr(T fallback) const& { return ok() ? value() : std::move(fallback); }
    // The value as an optional: the error is dropped.
    std::optional<T> toOptional() const& { return ok() ? std::optional<T>(value()) : std::nullopt; }
    std::optional<T> toOptional() && {
        return ok() ? std::optional<T>(std::move(*this).value()) : std::nullopt;
    }

private:
    std::variant<T, E> m_state;
};

// A result without a value: success, or an error.
template <typename E>
class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    Result(const E& error) : m_error(error) {}
    Result(E&& error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const E& error() const { return *m_error; }

private:
    std::optional<E> m_error;
};

using Status = Result<void>;

} // namespace parlane
