#pragma once
// PasskeyOverview: the answer of GET /api/auth/passkeys: every passkey, the recovery-code state,
// the recent-authentication flag and the relying-party identifier. Decoded strictly: one passkey
// that fails fails the whole overview.
#include "models/JSONValue.h"
#include "models/Passkey.h"
#include "models/Result.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace parlane {

struct PasskeyOverview {
    struct Recovery {
        qint64 remaining = 0; // recovery codes left
        std::optional<QDateTime> generatedAt;

        static Result<Recovery> decode(const JSONValue& value);
        JSONValue encode() const;

        bool operator==(const Recovery&) const = default;
    };

    QList<Passkey> passkeys;
    Recovery recovery;
    bool recentAuth = false;
    QString rpId;

    static Result<PasskeyOverview> decode(const JSONValue& value);
    JSONValue encode() const;

    bool operator==(const PasskeyOverview&) const = default;
};

} // namespace parlane
