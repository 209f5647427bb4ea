#include "models/ProvidersOverview.h"

#include "models/DecodeMap.h"

using namespace Qt::StringLiterals;

namespace parlane {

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
        return Error{u"Type mismatch: expected an object"_s};
    }
    ProvidersOverview overview;
    overview.providers = fields.lossyList<ProviderInfo>(u"providers"_s);
    overview.logos = fields.value<LogoRegistryInfo>(u"logos"_s);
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

ProviderTestResult ProviderTestResult::read(const JSONValue& answer) {
    ProviderTestResult result;
    if (const JSONValue* ok = answer.find(u"ok"_s); ok != nullptr && ok->boolRef() != nullptr) {
        result.ok = *ok->boolRef();
    }
    if (const JSONValue* message = answer.find(u"message"_s); message != nullptr && message->stringRef()) {
        result.message = *message->stringRef();
    }
    if (const JSONValue* info = answer.find(u"info"_s)) {
        result.info = *info;
    }
    return result;
}

ProviderKeyRemoval ProviderKeyRemoval::read(const JSONValue& answer) {
    ProviderKeyRemoval removal;
    if (const JSONValue* removed = answer.find(u"removed"_s); removed != nullptr && removed->boolRef()) {
        removal.removed = *removed->boolRef();
    }
    if (const JSONValue* fallback = answer.find(u"fallback"_s); fallback != nullptr && fallback->boolRef()) {
        removal.fallback = *fallback->boolRef();
    }
    return removal;
}

} // namespace parlane
