/*
 * Decodes and encodes the whole providers answer and finds one provider in it. The three parts are
 * read independently of each other, so a missing registry or missing rules leave the provider list
 * intact.
 */
#include "models/ProvidersOverview.h"

#include "models/KeyedDecoder.h"

#include "models/DecodeMap.h"

using namespace Qt::StringLiterals;

namespace parlane {

// Scans in list order and returns a copy, so changing the result does not change the overview.
std::optional<ProviderInfo> ProvidersOverview::providerWithId(const QString& id) const {
    for (const ProviderInfo& provider : providers) {
        if (provider.id == id) {
            return provider;
        }
    }
    return std::nullopt;
}

Result<ProvidersOverview> ProvidersOverview::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    ProvidersOverview overview;
    overview.providers = fields.lossyList<ProviderInfo>(u"providers"_s);
    overview.logos = fields.value<LogoRegistryInfo>(u"logos"_s);
    // Missing rules become an empty map, so callers need no presence test, unlike for logos.
    overview.categoryRules =
        fields.value<QMap<QString, QString>>(u"categoryRules"_s).value_or(QMap<QString, QString>());
    return overview;
}

JSONValue ProvidersOverview::encode() const {
    return KeyedEncoder()
        .set(u"providers"_s, providers)
        .set(u"logos"_s, logos)
        .set(u"categoryRules"_s, categoryRules)
        .value();
}

} // namespace parlane
