/*
 * Reads the server's settings answer and writes it back. Only a root that is not an object fails
 * the decode; below it each section is read on its own and falls back to a default, so a broken
 * one does not cost the others. The limits and the integrations are each taken whole or not at
 * all.
 */
#include "models/ServerSettings.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

using namespace Qt::StringLiterals;

namespace parlane {
namespace {

// The whole object of booleans, or absent when one member is anything else.
std::optional<QMap<QString, bool>> booleanMap(const JSONValue* value) {
    // A null pointer, which stands for a missing key, and a value that is not an object leave by
    // the same way.
    const JSONValue::Object* object = value ? value->objectRef() : nullptr;
    if (object == nullptr) {
        return std::nullopt;
    }
    QMap<QString, bool> result;
    for (auto it = object->constBegin(); it != object->constEnd(); ++it) {
        const bool* flag = it.value().boolRef();
        // One member of another type voids the whole map: {"a": true, "b": 1} gives absent, not a
        // map with "a" alone.
        if (flag == nullptr) {
            return std::nullopt;
        }
        result.insert(it.key(), *flag);
    }
    return result;
}

} // namespace

Result<ServerSettings::Limits> ServerSettings::Limits::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    // Both numbers are required, so an object with only one of them fails and
    // ServerSettings::decode uses a default Limits instead of mixing a received number with a
    // default one.
    Result<qint64> maxUploadMb = fields.require<qint64>(u"maxUploadMb"_s);
    if (!maxUploadMb) {
        return maxUploadMb.error();
    }
    Result<qint64> maxFilesPerMessage = fields.require<qint64>(u"maxFilesPerMessage"_s);
    if (!maxFilesPerMessage) {
        return maxFilesPerMessage.error();
    }
    return Limits{*maxUploadMb, *maxFilesPerMessage};
}

JSONValue ServerSettings::Limits::encode() const {
    return KeyedEncoder()
        .set(u"maxUploadMb"_s, maxUploadMb)
        .set(u"maxFilesPerMessage"_s, maxFilesPerMessage)
        .value();
}

Result<ServerSettings> ServerSettings::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    ServerSettings result;
    // Anything but an object is passed over, and `settings` keeps its initial value.
    if (const JSONValue* settings = fields.present(u"settings"_s); settings && settings->objectRef()) {
        result.settings = *settings->objectRef();
    }
    result.tools = fields.list<ToolInfo>(u"tools"_s).value_or(QList<ToolInfo>());
    result.limits = fields.value<Limits>(u"limits"_s).value_or(Limits());
    result.integrations = booleanMap(fields.present(u"integrations"_s)).value_or(QMap<QString, bool>());
    return result;
}

JSONValue ServerSettings::encode() const {
    // Decoding turned missing or unusable integrations into an empty map, so they are written back
    // as an empty object.
    JSONValue::Object integrationObject;
    for (auto it = integrations.constBegin(); it != integrations.constEnd(); ++it) {
        integrationObject.insert(it.key(), it.value());
    }
    return KeyedEncoder()
        .set(u"settings"_s, JSONValue(settings))
        .set(u"tools"_s, tools)
        .set(u"limits"_s, limits)
        .set(u"integrations"_s, JSONValue(integrationObject))
        .value();
}

} // namespace parlane
