/*
 * Loads the table of makers from JSON and answers lookups in it. `shared` calls `load`, which
 * reads the bytes for `fromData`; `File::decode` then checks the whole document before anything is
 * moved into a registry, so a registry is either complete or empty. Decoding errors carry a path
 * to the bad member, but `fromData` drops them. For a lookup, `logoKey` first turns a free-form
 * name into a maker key, and `entry` takes that key.
 */
#include "design/LogoRegistry.h"

#include "design/DesignTokens.h"
#include "models/KeyedDecoder.h"

#include <QFile>

namespace parlane {

namespace {

// A JSON object whose every member decodes with `decodeMember`; the first failure fails the whole.
template <typename T, typename DecodeMember>
Result<QHash<QString, T>> decodeObject(const KeyedDecoder& fields, const QString& key,
                                       DecodeMember decodeMember) {
    Result<JSONValue> member = fields.require<JSONValue>(key);
    if (!member) {
        return member.error();
    }
    const JSONValue::Object* object = member->objectRef();
    if (object == nullptr) {
        return Error{key + QStringLiteral(": Type mismatch: expected an object")};
    }
    QHash<QString, T> result;
    result.reserve(object->size());
    for (auto it = object->constBegin(); it != object->constEnd(); ++it) {
        Result<T> decoded = decodeMember(it.value());
        if (!decoded) {
            // The key path is put before the inner message: a maker "x" that is not an object
            // gives "makers.x: Type mismatch: expected an object".
            return Error{key + u'.' + it.key() + QStringLiteral(": ") + decoded.error().message};
        }
        result.insert(it.key(), std::move(decoded).value());
    }
    return result;
}

} // namespace

Result<LogoRegistry::MakerEntry> LogoRegistry::MakerEntry::decode(const JSONValue& value) {
    const KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return Error{QStringLiteral("Type mismatch: expected an object")};
    }
    Result<QString> name = fields.require<QString>(QStringLiteral("name"));
    if (!name) {
        return name.error();
    }
    Result<bool> color = fields.require<bool>(QStringLiteral("color"));
    if (!color) {
        return color.error();
    }
    std::optional<QString> monogram = fields.string(QStringLiteral("monogram"));
    // A monogram of spaces alone counts as absent. The trimming serves only this test; a kept
    // monogram retains its spaces.
    if (monogram && monogram->trimmed().isEmpty()) {
        monogram.reset();
    }
    return MakerEntry{*name, *color, colorFromHex(fields.string(QStringLiteral("tint"))), monogram};
}

Result<LogoRegistry::File> LogoRegistry::File::decode(const JSONValue& value) {
    const KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return Error{QStringLiteral("Type mismatch: expected an object")};
    }
    File file;
    // Each pair carries a pointer into `file`, so writing through `target` fills the member even
    // though the pair itself is a copy.
    for (auto [key, target] : {std::pair{QStringLiteral("source"), &file.source},
                               std::pair{QStringLiteral("license"), &file.license}}) {
        Result<std::optional<QString>> text = fields.requireOptional<QString>(key);
        if (!text) {
            return text.error();
        }
        *target = *text;
    }
    auto makers = decodeObject<MakerEntry>(fields, QStringLiteral("makers"), &MakerEntry::decode);
    if (!makers) {
        return makers.error();
    }
    file.makers = std::move(makers).value();
    // Alias targets are not checked against `makers` here: an alias to an unknown maker decodes,
    // and `logoKey` ignores it.
    auto aliases = decodeObject<QString>(fields, QStringLiteral("aliases"), &Decode<QString>::from);
    if (!aliases) {
        return aliases.error();
    }
    file.aliases = std::move(aliases).value();
    return file;
}

const LogoRegistry& LogoRegistry::shared() {
    // The object is never deleted, so references and entry pointers taken from it stay valid even
    // while other statics are destroyed at exit.
    static const LogoRegistry* registry = new LogoRegistry(load(resourcePath())); // kept for the process
    return *registry;
}

QString LogoRegistry::resourcePath() {
    return QStringLiteral(":/parlane/design/LogoRegistry.json");
}

LogoRegistry LogoRegistry::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return fromData(file.readAll());
}

LogoRegistry LogoRegistry::fromData(QByteArrayView json) {
    const std::optional<JSONValue> parsed = JSONValue::parse(json);
    if (!parsed) {
        return {};
    }
    // Text that is not JSON and JSON of the wrong shape end alike, in an empty registry.
    Result<File> decoded = File::decode(*parsed);
    if (!decoded) {
        return {};
    }
    File file = std::move(decoded).value();
    LogoRegistry registry;
    registry.m_makers = std::move(file.makers);
    registry.m_aliases = std::move(file.aliases);
    registry.m_source = file.source.value_or(QString());
    registry.m_license = file.license.value_or(QString());
    return registry;
}

std::optional<QString> LogoRegistry::logoKey(const std::optional<QString>& maker) const {
    if (!maker) {
        return std::nullopt;
    }
    // Only the name asked for is lower-cased, not the table, so a maker key or alias written with
    // capitals is never matched directly.
    const QString key = maker->toLower();
    if (key.isEmpty()) {
        return std::nullopt;
    }
    // A maker key wins over an alias of the same spelling. With an alias "foo" to the maker "bar",
    // "FOO" gives "bar", provided "foo" is not itself a maker.
    if (m_makers.contains(key)) {
        return key;
    }
    const auto alias = m_aliases.constFind(key);
    if (alias != m_aliases.constEnd() && m_makers.contains(alias.value())) {
        return alias.value();
    }
    return std::nullopt;
}

const LogoRegistry::MakerEntry* LogoRegistry::entry(const QString& key) const {
    const auto found = m_makers.constFind(key);
    // The lookup is exact, so pass a key from `logoKey`. The pointer refers into this registry's
    // table and must not outlive it.
    return found == m_makers.constEnd() ? nullptr : &found.value();
}

} // namespace parlane
