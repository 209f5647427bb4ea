#pragma once
// Lossy: one element of a list that tolerates bad elements. Decoding never fails; an element that
// does not decode leaves `value` absent and the list reader drops it.
#include "models/JSONValue.h"

#include <optional>

namespace parlane {

template <typename T>
struct Decode;

template <typename T>
struct Lossy {
    std::optional<T> value;

    static Lossy decode(const JSONValue& element) { return Lossy{Decode<T>::from(element).toOptional()}; }
};

} // namespace parlane
