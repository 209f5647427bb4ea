#include "models/Conversation.h"

#include "models/ConversationTitle.h"
#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"
#include "models/KeyedMembers.h"

#include <array>

namespace parlane {

namespace {

// The keys a conversation is read from, sorted by UTF-16 code units as objects keep their members;
// `ConversationKey` follows the same order. Lists and the cache read thousands of conversations: their
// members are found in one walk instead of a search per key.
enum ConversationKey : size_t {
    kArchivedAt,
    kBranchLabel,
    kBranchMessageId,
    kCreatedAt,
    kFavorite,
    kHasDraft,
    kLastMessageAt,
    kMessageCount,
    kMode,
    kModelId,
    kParentId,
    kPinned,
    kProjectColor,
    kProjectId,
    kProjectName,
    kSettings,
    kStreaming,
    kTitle,
    kTotalCostUsd,
    kUpdatedAt,
    kConversationKeyCount,
};

constexpr std::array<QStringView, kConversationKeyCount> kConversationKeys = {
    u"archived_at",   u"branch_label", u"branch_message_id", u"created_at",
    u"favorite",      u"has_draft",    u"last_message_at",   u"message_count",
    u"mode",          u"model_id",     u"parent_id",         u"pinned",
    u"project_color", u"project_id",   u"project_name",      u"settings",
    u"streaming",     u"title",        u"total_cost_usd",    u"updated_at",
};

} // namespace

Result<Conversation> Conversation::decode(const JSONValue& value) {
    return decode(value, QDateTime::currentDateTimeUtc());
}

Result<Conversation> Conversation::decode(const JSONValue& value, const QDateTime& now) {
    const KeyedDecoder required(value);
    Result<QString> id = required.require<QString>(QStringLiteral("id"));
    if (!id) {
        return id.error();
    }
    const KeyedMembers fields(value, kConversationKeys);
    Conversation c;
    c.id = *id;
    c.projectId = fields.string(kProjectId);
    // Capped whoever sent it: the list, a conversation's detail, the cache.
    c.title = ConversationTitle::capped(fields.string(kTitle).value_or(c.title));
    c.modelId = fields.string(kModelId);
    c.settings = fields.value<JSONValue>(kSettings).value_or(c.settings);
    c.pinned = fields.boolean(kPinned).value_or(false);
    c.favorite = fields.boolean(kFavorite).value_or(false);
    c.archivedAt = fields.date(kArchivedAt);
    c.parentId = fields.string(kParentId);
    c.branchLabel = fields.string(kBranchLabel);
    c.branchMessageId = fields.string(kBranchMessageId);
    c.mode = fields.string(kMode).value_or(c.mode);
    c.messageCount = fields.decodeLenientInt(kMessageCount).value_or(0);
    c.totalCostUsd = fields.decodeLenientDouble(kTotalCostUsd).value_or(0);
    c.lastMessageAt = fields.date(kLastMessageAt);
    const std::optional<QDateTime> created = fields.date(kCreatedAt);
    c.createdAtFromServer = created.has_value();
    c.createdAt = created.value_or(now);
    c.updatedAt = fields.date(kUpdatedAt).value_or(c.createdAt);
    c.projectName = fields.string(kProjectName);
    c.projectColor = fields.string(kProjectColor);
    c.hasDraft = fields.boolean(kHasDraft).value_or(false);
    c.streaming = fields.boolean(kStreaming).value_or(false);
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
