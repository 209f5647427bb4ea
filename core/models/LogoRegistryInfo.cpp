/*
 * Converts the logo registry to and from JSON with two levels of strictness. A maker entry must
 * have all its keys, but its failure stays inside the lossy list read, so the registry itself
 * still decodes.
 */
#include "models/LogoRegistryInfo.h"

#include "models/KeyedDecoder.h"

#include "models/DecodeMap.h"

using namespace Qt::StringLiterals;

namespace parlane {

Result<LogoRegistryInfo::MakerEntry> LogoRegistryInfo::MakerEntry::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    Result<QString> slug = fields.require<QString>(u"slug"_s);
    Result<QString> name = fields.require<QString>(u"name"_s);
    Result<bool> color = fields.require<bool>(u"color"_s);
    // All three keys are read before any is checked; when several are bad, the error returned is
    // the first in the order slug, name, color.
    if (!slug) {
        return slug.error();
    }
    if (!name) {
        return name.error();
    }
    if (!color) {
        return color.error();
    }
    return MakerEntry{*slug, *name, *color};
}

JSONValue LogoRegistryInfo::MakerEntry::encode() const {
    return KeyedEncoder().set(u"slug"_s, slug).set(u"name"_s, name).set(u"color"_s, color).value();
}

Result<LogoRegistryInfo> LogoRegistryInfo::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    LogoRegistryInfo registry;
    registry.source = fields.string(u"source"_s);
    registry.license = fields.string(u"license"_s);
    registry.makers = fields.lossyList<MakerEntry>(u"makers"_s);
    // The map is read as a whole, so one bad alias loses all of them, unlike the makers list.
    registry.aliases = fields.value<QMap<QString, QString>>(u"aliases"_s).value_or(QMap<QString, QString>());
    return registry;
}

// An absent source or license writes no key; makers and aliases are written even when empty.
JSONValue LogoRegistryInfo::encode() const {
    return KeyedEncoder()
        .set(u"source"_s, source)
        .set(u"license"_s, license)
        .set(u"makers"_s, makers)
        .set(u"aliases"_s, aliases)
        .value();
}

} // namespace parlane
