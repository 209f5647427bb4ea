#pragma once
// ServerDraft: the server's copy of the composer's draft for one scope: its text and attachments.
//
// Attachments are read one by one: an element that cannot be read is dropped from `attachments` but
// kept, as sent, in `unreadableAttachments`. A save sends the complete list of attachment ids and
// so replaces the server's list: while `unreadableAttachments` is not empty, a list rebuilt from
// `attachments` would delete files this client merely failed to read: completeAttachmentIds() gives
// no list for an incomplete draft, and callers then leave the server's attachments alone.
#include "models/Attachment.h"
#include "models/JSONValue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace parlane {

struct ServerDraft {
    // Empty when the server sent no text or something other than a string.
    QString text;
    QList<Attachment> attachments;
    QList<JSONValue> unreadableAttachments;

    // The draft of a draft answer's root: none when the root is not an object or its "draft" is
    // missing or null. Never fails.
    static std::optional<ServerDraft> fromAnswer(const JSONValue& root);

    // True when every attachment the server listed was read.
    bool attachmentsComplete() const { return unreadableAttachments.isEmpty(); }
    // The ids of every attachment the server listed, in order, ready for a save; absent when one
    // could not be read, since a save without its id would delete it on the server.
    std::optional<QStringList> completeAttachmentIds() const;

    bool operator==(const ServerDraft&) const = default;
};

} // namespace parlane
