#pragma once
// AppliedParameters: the turn parameters the server applied, and those it ignored with why,
// as echoed under "applied" in a message's settings.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QList>
#include <QString>

namespace parlane {

struct AppliedParameters {
    // One parameter the server did not apply. Strict: all three keys are required.
    struct Ignored {
        QString param;
        JSONValue requested; // the value asked for; JSON null is the null value
        QString reason;

        static Result<Ignored> decode(const JSONValue& value);
        JSONValue encode() const;

        bool operator==(const Ignored&) const = default;
    };

    JSONValue::Object applied;
    QList<Ignored> ignored;

    // Fails only when the value is not an object. "ignored" is read whole: one bad entry empties it.
    static Result<AppliedParameters> decode(const JSONValue& value);
    JSONValue encode() const;

    bool operator==(const AppliedParameters&) const = default;
};

} // namespace parlane
