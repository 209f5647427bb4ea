#include "models/Conversation.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

namespace parlane {

Result<Conversation> Conversation::decode(const JSONValue& value) {
    return decode(value, QDateTime::currentDateTimeUtc());
}

Result<Conversation> Conversation::decode(const JSONValue& value, const QDateTime& now) {
    const KeyedDecoder fields(value);
    Result<QString> id = fields.require<QString>(QStringLiteral("id"));
    if (!id) {
        return id.error();
    }
    Conversation c;
    c.id = *id;
    c.projectId = fields.string(QStringLiteral("project_id"));
    c.title = fields.string(QStringLiteral("title")).value_or(c.title);
    c.modelId = fields.string(QStringLiteral("model_id"));
    c.settings = fields.json(QStringLiteral("settings")).value_or(c.settings);
    c.pinned = fields.boolean(QStringLiteral("pinned")).value_or(false);
    c.favorite = fields.boolean(QStringLiteral("favorite")).value_or(false);
    c.archivedAt = fields.date(QStringLiteral("archived_at"));
    c.parentId = fields.string(QStringLiteral("parent_id"));
    c.branchLabel = fields.string(QStringLiteral("branch_label"));
    c.branchMessageId = fields.string(QStringLiteral("branch_message_id"));
    c.mode = fields.string(QStringLiteral("mode")).value_or(c.mode);
    c.messageCount = fields.decodeLenientInt(QStringLiteral("message_count")).value_or(0);
    c.totalCostUsd = fields.decodeLenientDouble(QStringLiteral("total_cost_usd")).value_or(0);
    c.lastMessageAt = fields.date(QStringLiteral("last_message_at"));
    const std::optional<QDateTime> created = fields.date(QStringLiteral("created_at"));
    c.createdAtFromServer = created.has_value();
    c.createdAt = created.value_or(now);
    c.updatedAt = fields.date(QStringLiteral("updated_at")).value_or(c.createdAt);
    c.projectName = fields.string(QStringLiteral("project_name"));
    c.projectColor = fields.string(QStringLiteral("project_color"));
    c.hasDraft = fields.boolean(QStringLiteral("has_draft")).value_or(false);
    c.streaming = fields.boolean(QStringLiteral("streaming")).value_or(false);
    return c;
}

JSONValue Conversation::encode() const {
    KeyedEncoder out;
    out.set(QStringLiteral("id"), id)
        .set(QStringLiteral("project_id"), projectId)
        .set(QStringLiteral("title"), title)
        .set(QStringLiteral("model_id"), modelId)
        .set(QStringLiteral("settings"), settings)
        .set(QStringLiteral("pinned"), pinned)
        .set(QStringLiteral("favorite"), favorite)
        .set(QStringLiteral("archived_at"), archivedAt)
        .set(QStringLiteral("parent_id"), parentId)
        .set(QStringLiteral("branch_label"), branchLabel)
        .set(QStringLiteral("branch_message_id"), branchMessageId)
        .set(QStringLiteral("mode"), mode)
        .set(QStringLiteral("message_count"), messageCount)
        .set(QStringLiteral("total_cost_usd"), totalCostUsd)
        .set(QStringLiteral("last_message_at"), lastMessageAt)
        .set(QStringLiteral("project_name"), projectName)
        .set(QStringLiteral("project_color"), projectColor)
        .set(QStringLiteral("has_draft"), hasDraft)
        .set(QStringLiteral("streaming"), streaming);
    if (createdAtFromServer) {
        out.set(QStringLiteral("created_at"), createdAt);
    }
    // An update time equal to an invented creation time was derived from it: leaving it out
    // derives it again on the next decoding, so the value still round-trips.
    if (createdAtFromServer || updatedAt != createdAt) {
        out.set(QStringLiteral("updated_at"), updatedAt);
    }
    return out.value();
}

} // namespace parlane
