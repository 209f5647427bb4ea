/*
 * Translates a preset between the server's snake_case record, the cached copy and the camelCase
 * request body without losing values it cannot read. Decoding sets each such value aside in
 * unreadValues under its wire key. Both writers first write the typed fields, then let
 * restoreUnread() put a kept value over any field that still holds its default. The table in
 * fields() links the two key styles and knows each default, so it has to agree with decode(),
 * requestBody() and the initialisers in Preset.
 */
#include "models/Preset.h"

#include "models/FiniteNumber.h"
#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

using namespace Qt::StringLiterals;

namespace parlane {
namespace {

// One field the server can send and this client may fail to read.
struct Field {
    // The key in the server's record, under which decode() also files an unread value.
    QString wireKey;
    QString bodyKey; // empty: never sent in a request body
    // True while the field holds the value its decoder falls back to, so an unread raw value may
    // stand in for it.
    bool (*holdsDefault)(const Preset&);
};

const QList<Field>& fields() {
    // One row for each lenient read in decode(); "id" has none because it must read. A new field
    // needs a row here, or its unread value is kept but never written back. The defaults tested,
    // such as "Profil" and 100, must equal the member initialisers: with another number here, an
    // unread sort_order would be lost on encoding. Temperature is tested through finiteOrAbsent,
    // as both writers do, so the test sees what would be written.
    static const QList<Field> table{
        {u"name"_s, u"name"_s, [](const Preset& p) { return p.name == u"Profil"; }},
        {u"description"_s, u"description"_s, [](const Preset& p) { return !p.description; }},
        {u"icon"_s, u"icon"_s, [](const Preset& p) { return !p.icon; }},
        {u"builtin"_s, {}, [](const Preset& p) { return !p.builtin; }},
        {u"routing_mode"_s, u"routingMode"_s,
         [](const Preset& p) { return p.routingMode == RoutingMode::manual; }},
        {u"model_id"_s, u"modelId"_s, [](const Preset& p) { return !p.modelId; }},
        {u"effort"_s, u"effort"_s, [](const Preset& p) { return !p.effort; }},
        {u"temperature"_s, u"temperature"_s, [](const Preset& p) { return !finiteOrAbsent(p.temperature); }},
        {u"max_output_tokens"_s, u"maxOutputTokens"_s, [](const Preset& p) { return !p.maxOutputTokens; }},
        {u"tools_enabled"_s, u"toolsEnabled"_s, [](const Preset& p) { return p.toolsEnabled; }},
        {u"tool_names"_s, u"toolNames"_s, [](const Preset& p) { return !p.toolNames; }},
        {u"system_prompt"_s, u"systemPrompt"_s, [](const Preset& p) { return !p.systemPrompt; }},
        {u"sort_order"_s, {}, [](const Preset& p) { return p.sortOrder == 100; }},
    };
    return table;
}

// A present, non-null value under `key` that the field's reader gave nothing for is kept whole.
void keepIfUnread(const KeyedDecoder& decoder, const QString& key, bool read, JSONValue::Object& unread) {
    if (read) {
        return;
    }
    // A missing or null key leaves no entry, so the plain default is written for it later.
    if (const JSONValue* raw = decoder.present(key)) {
        unread.insert(key, *raw);
    }
}

// KeyedEncoder drops the key of an absent value, but the request body must carry it as null, hence
// this helper.
template <typename T>
JSONValue orNull(const std::optional<T>& value) {
    return value ? Encode<T>::to(*value) : JSONValue();
}

// Puts back, under `keyOf(field)`, each unread value whose field still holds its default.
template <typename KeyOf>
void restoreUnread(const Preset& preset, JSONValue::Object& object, KeyOf keyOf) {
    for (const Field& field : fields()) {
        const auto raw = preset.unreadValues.constFind(field.wireKey);
        const QString key = keyOf(field);
        // All three conditions count: a value was kept, this form has a key for the field, and the
        // field was not changed since. For example tool_names ["a", 3] does not read, so toolNames
        // stays absent and the null in the body is replaced by ["a", 3]; once toolNames is set to
        // ["b"], the new list is sent instead.
        if (raw != preset.unreadValues.constEnd() && !key.isEmpty() && field.holdsDefault(preset)) {
            object.insert(key, raw.value());
        }
    }
}

} // namespace

Result<Preset> Preset::decode(const JSONValue& value) {
    KeyedDecoder decoder(value);
    Result<QString> id = decoder.require<QString>(u"id"_s);
    if (!id) {
        return id.error();
    }
    Preset preset;
    preset.id = *id;
    JSONValue::Object& unread = preset.unreadValues;
    // Each lenient read: the value when it reads, else the default, with the raw value kept.
    auto read = [&](const QString& key, auto found, auto& field) {
        keepIfUnread(decoder, key, found.has_value(), unread);
        if (found) {
            // Left untouched otherwise, so the member initialiser serves as the fallback. The
            // assignment suits plain and optional members alike.
            field = std::move(*found);
        }
    };
    read(u"name"_s, decoder.string(u"name"_s), preset.name);
    read(u"description"_s, decoder.string(u"description"_s), preset.description);
    read(u"icon"_s, decoder.string(u"icon"_s), preset.icon);
    read(u"builtin"_s, decoder.boolean(u"builtin"_s), preset.builtin);
    read(u"routing_mode"_s, decoder.value<RoutingMode>(u"routing_mode"_s), preset.routingMode);
    read(u"model_id"_s, decoder.string(u"model_id"_s), preset.modelId);
    read(u"effort"_s, decoder.value<Effort>(u"effort"_s), preset.effort);
    read(u"temperature"_s, decoder.decodeLenientDouble(u"temperature"_s), preset.temperature);
    read(u"max_output_tokens"_s, decoder.decodeLenientInt(u"max_output_tokens"_s), preset.maxOutputTokens);
    read(u"tools_enabled"_s, decoder.boolean(u"tools_enabled"_s), preset.toolsEnabled);
    read(u"tool_names"_s, decoder.stringList(u"tool_names"_s), preset.toolNames);
    read(u"system_prompt"_s, decoder.string(u"system_prompt"_s), preset.systemPrompt);
    read(u"sort_order"_s, decoder.decodeLenientInt(u"sort_order"_s), preset.sortOrder);
    return preset;
}

JSONValue Preset::encode() const {
    KeyedEncoder encoder;
    encoder.set(u"id"_s, id)
        .set(u"name"_s, name)
        .set(u"description"_s, description)
        .set(u"icon"_s, icon)
        .set(u"builtin"_s, builtin)
        .set(u"routing_mode"_s, routingMode)
        .set(u"model_id"_s, modelId)
        .set(u"effort"_s, effort)
        .set(u"temperature"_s, finiteOrAbsent(temperature))
        .set(u"max_output_tokens"_s, maxOutputTokens)
        .set(u"tools_enabled"_s, toolsEnabled)
        .set(u"tool_names"_s, toolNames)
        .set(u"system_prompt"_s, systemPrompt)
        .set(u"sort_order"_s, sortOrder);
    // Taken out as an object because the kept values are added after the typed ones and must win
    // over them.
    JSONValue::Object object = encoder.object();
    // The cached form keeps the server's unread values, so it decodes back to an equal preset.
    restoreUnread(*this, object, [](const Field& field) { return field.wireKey; });
    return object;
}

JSONValue Preset::requestBody() const {
    JSONValue::Object body{
        {u"name"_s, name},
        {u"description"_s, orNull(description)},
        {u"icon"_s, orNull(icon)},
        {u"routingMode"_s, rawValue(routingMode)},
        {u"modelId"_s, orNull(modelId)},
        {u"effort"_s, orNull(effort)},
        {u"temperature"_s, orNull(finiteOrAbsent(temperature))},
        {u"maxOutputTokens"_s, orNull(maxOutputTokens)},
        {u"toolsEnabled"_s, toolsEnabled},
        {u"toolNames"_s, orNull(toolNames)},
        {u"systemPrompt"_s, orNull(systemPrompt)},
    };
    // The rows for builtin and sort_order have an empty body key and are skipped, so this only
    // replaces values and the body keeps its eleven keys.
    restoreUnread(*this, body, [](const Field& field) { return field.bodyKey; });
    return body;
}

} // namespace parlane
