#pragma once
// ProviderInfo: one provider the server reaches models through, with the state of its API key (the
// key itself never leaves the server: the client sees its source, a hint and when it was validated),
// its model counts and its health. Only "id" is required; every other key falls back to its default.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace parlane {

struct ProviderInfo {
    // How many catalogue models the provider serves.
    struct Counts {
        qint64 total = 0;
        qint64 chat = 0;

        // Fails only when the value is not an object.
        static Result<Counts> decode(const JSONValue& value);
        JSONValue encode() const;
        bool operator==(const Counts&) const = default;
    };

    // The provider's circuit state as the server names it ("ok", "open", "degraded", "half-open"…).
    struct Health {
        QString state = QStringLiteral("unknown");
        qint64 recentFailures = 0;
        qint64 retryInSec = 0; // until the next attempt while suspended
        qint64 active = 0;     // calls in progress

        static Result<Health> decode(const JSONValue& value);
        JSONValue encode() const;
        bool operator==(const Health&) const = default;
    };

    QString id;
    QString name; // the id when the server sends none
    QString kind = QStringLiteral("models");
    std::optional<QString> route; // "local" marks the owner's local inference service
    std::optional<QString> logo;
    bool configured = false;
    QString keySource = QStringLiteral("none"); // "stored", "env" or "none", as the server says
    std::optional<QString> keyHint;
    bool manageable = false; // the key may be set, replaced and revoked from the client
    std::optional<QDateTime> validatedAt;
    std::optional<JSONValue> info; // free-form usage and key limits
    std::optional<Counts> models;
    std::optional<JSONValue> catalog; // free-form catalogue synchronisation state
    std::optional<Health> health;

    // The French label of keySource, by exact comparison; an unknown source is returned unchanged.
    QString keySourceLabel() const;

    // Fails only when the value is not an object or "id" is missing or not a string.
    static Result<ProviderInfo> decode(const JSONValue& value);
    JSONValue encode() const;
    bool operator==(const ProviderInfo&) const = default;
};

} // namespace parlane
