/*
 * Turns a patch into its JSON body in two passes: the plain optional fields through the encoder,
 * then the two fields that can also be cleared.
 */
#include "api/ConversationPatch.h"

#include "models/KeyedEncoder.h"

namespace parlane {

namespace {

void setNullable(JSONValue::Object& body, const QString& key, const Nullable<QString>& field) {
    // Unset must stay apart from null: unset inserts nothing and asks for no change, while a
    // default JSONValue is the JSON null that clears the field.
    if (field.isNull()) {
        body.insert(key, JSONValue());
    } else if (field.value()) {
        body.insert(key, *field.value());
    }
}

} // namespace

JSONValue ConversationPatch::requestBody() const {
    JSONValue::Object body = KeyedEncoder()
                                 .set(QStringLiteral("title"), title)
                                 .set(QStringLiteral("modelId"), modelId)
                                 .set(QStringLiteral("pinned"), pinned)
                                 .set(QStringLiteral("favorite"), favorite)
                                 .set(QStringLiteral("archived"), archived)
                                 .object();
    setNullable(body, QStringLiteral("projectId"), projectId);
    setNullable(body, QStringLiteral("branchLabel"), branchLabel);
    return body;
}

} // namespace parlane
