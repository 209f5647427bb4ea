#pragma once
// LogoRegistryInfo: the server's registry of maker logos, as the providers overview sends it.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace parlane {

struct LogoRegistryInfo {
    // One maker with a logo. Strict: an entry missing a key, or with one of the wrong type, is dropped.
    struct MakerEntry {
        QString slug;
        QString name;
        bool color = false; // the colour flag of the maker's logo

        static Result<MakerEntry> decode(const JSONValue& value);
        JSONValue encode() const;
        bool operator==(const MakerEntry&) const = default;
    };

    std::optional<QString> source;
    std::optional<QString> license;
    QList<MakerEntry> makers;       // bad entries dropped, the others in the server's order
    QMap<QString, QString> aliases; // empty when any alias is not a text

    // Fails only when the value is not an object.
    static Result<LogoRegistryInfo> decode(const JSONValue& value);
    JSONValue encode() const;
    bool operator==(const LogoRegistryInfo&) const = default;
};

} // namespace parlane
