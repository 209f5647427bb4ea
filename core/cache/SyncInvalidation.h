#pragma once
// SyncInvalidation: what changed on the server, in the units by which the client's stores reload:
// a flag per kind of data, the ids of touched conversations, messages and drafts, an `everything`
// flag when the client cannot know what it missed, and `head`, the position it accounts for.
// A plain value: folded change by change, merged with another, read by whoever reloads.
//
// Within one value a conversation's deletion wins over its upsert in either order, so an id is never
// both in `conversations` and `deletedConversations`: a late upsert must not resurrect a deleted chat.
#include "cache/SyncChange.h"
#include "cache/SyncFeed.h"

#include <QList>
#include <QSet>
#include <QString>

namespace parlane {

struct SyncInvalidation {
    bool conversationList = false;
    QSet<QString> conversations;
    QSet<QString> deletedConversations;
    QSet<QString> messages;
    bool models = false;
    bool settings = false;
    bool projects = false;
    bool prompts = false;
    bool presets = false;
    bool memory = false;
    bool providers = false;
    bool attachments = false;
    bool artifacts = false;
    QSet<QString> drafts;
    bool everything = false;
    qint64 head = 0;

    // Folds one change in, whatever its position; `head` only ever grows. Entity names are matched
    // exactly; an unknown name only moves `head`.
    void apply(const SyncChange& change);
    // Marks every store that reloads by flag stale (not attachments, artifacts or the id sets).
    void markEverything(qint64 atLeastHead);
    // Unions `other` into this value; deletions still win.
    void merge(const SyncInvalidation& other);

    // Nothing to reload; `head` is not considered.
    bool isEmpty() const;
    // Whether an open conversation with this id must reload. Any message change counts for every
    // conversation, since a message change does not say which conversation it belongs to.
    bool touchesConversation(const QString& conversationId) const;

    // The changes whose seq is strictly above `after`, in any order; head is at least `after`.
    static SyncInvalidation reduce(const QList<SyncChange>& changes, qint64 after);
    // As above, marking everything for a truncated feed; head is at least the feed's head.
    static SyncInvalidation reduce(const SyncFeed& feed, qint64 after);

    bool operator==(const SyncInvalidation&) const = default;
};

} // namespace parlane
