#pragma once
// ProviderKeyRemoval: the answer of a provider key removal.
#include "models/JSONValue.h"

namespace parlane {

// The answer of a key removal: "removed" (a JSON boolean, else true) and "fallback" (a JSON boolean,
// else false: a key of the server's environment now takes over).
struct ProviderKeyRemoval {
    bool removed = true;
    bool fallback = false;

    static ProviderKeyRemoval read(const JSONValue& answer);
    bool operator==(const ProviderKeyRemoval&) const = default;
};

} // namespace parlane
