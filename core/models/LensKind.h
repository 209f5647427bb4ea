#pragma once
// LensKind: one kind of lens the server offers (summarise, explain, verify…), identified by `id`.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QString>

namespace parlane {

struct LensKind {
    QString id;
    QString label; // the id when the server gives none
    bool usesWeb = false;

    // Fails without a text "id".
    static Result<LensKind> decode(const JSONValue& value);
    bool operator==(const LensKind&) const = default;
};

} // namespace parlane
