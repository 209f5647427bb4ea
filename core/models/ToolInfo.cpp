/*
 * Converts a tool description to and from a JSON object with one required key, "name", and three
 * optional ones.
 */
#include "models/ToolInfo.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

using namespace Qt::StringLiterals;

namespace parlane {

Result<ToolInfo> ToolInfo::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    Result<QString> name = fields.require<QString>(u"name"_s);
    Result<std::optional<QString>> description = fields.requireOptional<QString>(u"description"_s);
    Result<std::optional<QString>> permission = fields.requireOptional<QString>(u"permission"_s);
    Result<std::optional<QString>> category = fields.requireOptional<QString>(u"category"_s);
    // All four keys are read before the first check, so the order of these checks decides which
    // error is reported: "name" wins over "description", then come "permission" and "category".
    if (!name) {
        return name.error();
    }
    if (!description) {
        return description.error();
    }
    if (!permission) {
        return permission.error();
    }
    if (!category) {
        return category.error();
    }
    // Filled by position: the values must follow the order in which ToolInfo declares its fields.
    return ToolInfo{*name, *description, *permission, *category};
}

JSONValue ToolInfo::encode() const {
    return KeyedEncoder()
        .set(u"name"_s, name)
        .set(u"description"_s, description)
        .set(u"permission"_s, permission)
        .set(u"category"_s, category)
        .value();
}

} // namespace parlane
