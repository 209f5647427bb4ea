#pragma once
// ProvidersOverview: the answer of GET /api/providers: every provider with its key state and health,
// the server's logo registry and the catalogue's category rules.
#include "models/JSONValue.h"
#include "models/LogoRegistryInfo.h"
#include "models/ProviderInfo.h"
#include "models/Result.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace parlane {

struct ProvidersOverview {
    QList<ProviderInfo> providers; // in the server's order; providers that do not decode are dropped
    std::optional<LogoRegistryInfo> logos;
    QMap<QString, QString> categoryRules;

    // The first provider with exactly this id.
    std::optional<ProviderInfo> providerWithId(const QString& id) const;

    // Fails only when the value is not an object.
    static Result<ProvidersOverview> decode(const JSONValue& value);
    JSONValue encode() const;
    bool operator==(const ProvidersOverview&) const = default;
};

} // namespace parlane
