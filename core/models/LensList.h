#pragma once
// LensList: the lens kinds the server offers and the stored lenses of one message.
#include "models/JSONValue.h"
#include "models/LensKind.h"
#include "models/Result.h"
#include "models/StoredLens.h"

#include <QList>
#include <QString>

namespace parlane {

struct LensList {
    QList<LensKind> kinds;
    QList<StoredLens> lenses; // never one with an empty id

    // The label of the first kind with this exact id, or the id itself.
    QString kindLabel(const QString& kindId) const;

    static Result<LensList> decode(const JSONValue& value);
    bool operator==(const LensList&) const = default;
};

} // namespace parlane
