/*
 * Folds server changes into reload flags and id sets, then combines and queries them. The reduce()
 * overloads start a value at the client's position and pass each newer change to apply(), which
 * picks the flags by entity name; merge() joins two such values. Flags, ids and head only
 * accumulate, except that an id leaves `conversations` once its deletion is known, so folding the
 * same change twice gives the same value.
 */
#include "cache/SyncInvalidation.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace parlane {

namespace {

// The list is stale for any conversation change, so its flag is set before the id is looked at; a
// change without an id can mark nothing finer.
void applyConversation(SyncInvalidation& target, const SyncChange& change) {
    target.conversationList = true;
    if (!change.entityId) {
        return;
    }
    const QString& id = *change.entityId;
    if (change.op == SyncChange::Operation::remove) {
        target.deletedConversations.insert(id);
        target.conversations.remove(id);
    } else if (!target.deletedConversations.contains(id)) {
        target.conversations.insert(id);
    }
}

} // namespace

void SyncInvalidation::apply(const SyncChange& change) {
    head = std::max(head, change.seq);
    const QString& entity = change.entity;
    if (entity == u"conversation"_s) {
        applyConversation(*this, change);
    } else if (entity == u"message"_s) {
        conversationList = true;
        if (change.entityId) {
            messages.insert(*change.entityId);
        }
    } else if (entity == u"project"_s) {
        projects = true;
        conversationList = true;
    } else if (entity == u"prompt"_s) {
        prompts = true;
    } else if (entity == u"preset"_s) {
        presets = true;
    } else if (entity == u"model"_s) {
        models = true;
    } else if (entity == u"settings"_s) {
        settings = true;
    } else if (entity == u"memory"_s) {
        memory = true;
    } else if (entity == u"provider"_s) {
        providers = true;
        models = true;
    } else if (entity == u"attachment"_s) {
        attachments = true;
    } else if (entity == u"artifact"_s) {
        artifacts = true;
    } else if (entity == u"draft"_s) {
        conversationList = true;
        if (change.entityId) {
            drafts.insert(*change.entityId);
        }
    }
}

void SyncInvalidation::markEverything(qint64 atLeastHead) {
    conversationList = true;
    models = true;
    settings = true;
    projects = true;
    prompts = true;
    presets = true;
    memory = true;
    providers = true;
    everything = true;
    // max keeps a lower server head from pulling this one back: with head 40 and atLeastHead 12 it
    // stays 40.
    head = std::max(head, atLeastHead);
}

void SyncInvalidation::merge(const SyncInvalidation& other) {
    everything = everything || other.everything;
    conversationList = conversationList || other.conversationList;
    models = models || other.models;
    settings = settings || other.settings;
    projects = projects || other.projects;
    prompts = prompts || other.prompts;
    presets = presets || other.presets;
    memory = memory || other.memory;
    providers = providers || other.providers;
    attachments = attachments || other.attachments;
    artifacts = artifacts || other.artifacts;
    deletedConversations.unite(other.deletedConversations);
    conversations.unite(other.conversations);
    // Must follow both unions: if one side upserted an id and the other deleted it, the id is in
    // both sets until this line.
    conversations.subtract(deletedConversations);
    messages.unite(other.messages);
    drafts.unite(other.drafts);
    head = std::max(head, other.head);
}

bool SyncInvalidation::isEmpty() const {
    const bool anyFlag = everything || conversationList || models || settings || projects || prompts ||
                         presets || memory || providers || attachments || artifacts;
    return !anyFlag && conversations.isEmpty() && deletedConversations.isEmpty() && messages.isEmpty() &&
           drafts.isEmpty();
}

bool SyncInvalidation::touchesConversation(const QString& conversationId) const {
    return everything || !messages.isEmpty() || conversations.contains(conversationId) ||
           deletedConversations.contains(conversationId);
}

SyncInvalidation SyncInvalidation::reduce(const QList<SyncChange>& changes, qint64 after) {
    SyncInvalidation result;
    // Set before the loop so that a list with nothing newer still reports the given position.
    result.head = after;
    for (const SyncChange& change : changes) {
        // Compared with the given position, not the head reached so far: an unsorted list must not
        // lose a change that lies above the position.
        if (change.seq > after) {
            result.apply(change);
        }
    }
    return result;
}

SyncInvalidation SyncInvalidation::reduce(const SyncFeed& feed, qint64 after) {
    SyncInvalidation result = reduce(feed.events, after);
    if (feed.truncated) {
        // markEverything() leaves the id sets alone, so ids gathered from the events of a
        // truncated feed are kept.
        result.markEverything(feed.head);
    }
    // A feed's head can lie above its last change: after 10, with changes up to 12 and a head of
    // 15, the result is 15.
    result.head = std::max(result.head, feed.head);
    return result;
}

} // namespace parlane
