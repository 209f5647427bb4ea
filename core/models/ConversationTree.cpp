/*
 * Decodes the branch family and the version groups of a conversation, from the tree down to nodes
 * and options. Each level first rejects a value that is not an object, then reads its keys with
 * defaults. An error from a node, group or option costs only that element, because the lists above
 * are read lossily.
 */
#include "models/ConversationTree.h"

#include "models/KeyedDecoder.h"

namespace parlane {
Result<ConversationTree::Node> ConversationTree::Node::decode(const JSONValue& value) {
    if (!value.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    const KeyedDecoder fields(value);
    // Without an id a node could not be told apart or opened, so this error makes the family list
    // drop it.
    Result<QString> id = fields.require<QString>(QStringLiteral("id"));
    if (!id) {
        return id.error();
    }
    Node node;
    node.id = *id;
    node.title = fields.string(QStringLiteral("title")).value_or(QStringLiteral("Sans titre"));
    // A negative depth is raised to 0, so -2 reads as a top-level node; a missing or unreadable
    // one is 0 too.
    node.depth = qMax<qint64>(0, fields.decodeLenientInt(QStringLiteral("depth")).value_or(0));
    node.parentId = fields.string(QStringLiteral("parent_id"));
    node.branchLabel = fields.string(QStringLiteral("branch_label"));
    // An empty label becomes absent, so callers need test only for presence.
    if (node.branchLabel && node.branchLabel->isEmpty()) {
        node.branchLabel.reset();
    }
    node.branchMessageId = fields.string(QStringLiteral("branch_message_id"));
    node.modelId = fields.string(QStringLiteral("model_id"));
    node.messageCount = fields.decodeLenientInt(QStringLiteral("message_count")).value_or(0);
    node.archivedAt = fields.date(QStringLiteral("archived_at"));
    node.lastAt = fields.date(QStringLiteral("last_at"));
    node.createdAt = fields.date(QStringLiteral("created_at"));
    return node;
}

Result<ConversationTree::VariantGroup::Option> ConversationTree::VariantGroup::Option::decode(const JSONValue& value) {
    if (!value.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    const KeyedDecoder fields(value);
    Result<QString> id = fields.require<QString>(QStringLiteral("id"));
    if (!id) {
        return id.error();
    }
    Option option;
    option.id = *id;
    option.active = fields.boolean(QStringLiteral("active")).value_or(false);
    option.model = fields.string(QStringLiteral("model"));
    option.status = fields.string(QStringLiteral("status"));
    option.createdAt = fields.date(QStringLiteral("createdAt"));
    option.preview = fields.string(QStringLiteral("preview"));
    return option;
}

// Built from parent and role on each call rather than stored, so it follows any change to them.
// The role is part of it because one parent can have both user and assistant versions beneath it.
QString ConversationTree::VariantGroup::id() const {
    return parentId.value_or(QStringLiteral("root")) + u':' + role;
}

Result<ConversationTree::VariantGroup> ConversationTree::VariantGroup::decode(const JSONValue& value) {
    if (!value.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    const KeyedDecoder fields(value);
    VariantGroup group;
    group.parentId = fields.string(QStringLiteral("parent_id"));
    group.role = fields.string(QStringLiteral("role")).value_or(QStringLiteral("assistant"));
    // Options without an id are dropped, so a group can end up with an empty list and is still
    // kept.
    group.options = fields.lossyList<Option>(QStringLiteral("options"));
    return group;
}

Result<ConversationTree> ConversationTree::decode(const JSONValue& value) {
    if (!value.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    const KeyedDecoder fields(value);
    ConversationTree tree;
    tree.current = fields.string(QStringLiteral("current"));
    tree.family = fields.lossyList<Node>(QStringLiteral("family"));
    tree.variants = fields.lossyList<VariantGroup>(QStringLiteral("variants"));
    return tree;
}

} // namespace parlane
