/*
 * Builds a draft from the server's answer, sorting each listed attachment into a readable or an
 * unreadable list, and gives out the ids for a save only while the second list is empty.
 */
#include "models/ServerDraft.h"

#include "models/KeyedDecoder.h"

namespace parlane {

std::optional<ServerDraft> ServerDraft::fromAnswer(const JSONValue& root) {
    const JSONValue* draftValue = KeyedDecoder(root).present(QStringLiteral("draft"));
    if (draftValue == nullptr) {
        return std::nullopt;
    }
    const KeyedDecoder fields(*draftValue);
    ServerDraft draft;
    draft.text = fields.string(QStringLiteral("text")).value_or(QString());
    // A missing or null list leaves both of the draft's lists empty, which counts as complete:
    // completeAttachmentIds() then gives an empty list, not an absent one.
    const JSONValue* listed = fields.present(QStringLiteral("attachments"));
    const JSONValue::Array* elements = listed ? listed->arrayRef() : nullptr;
    if (listed != nullptr && elements == nullptr) {
        // Something that is not a list: nothing can be read from it, yet it is not "no attachment".
        draft.unreadableAttachments.append(*listed);
    } else if (elements != nullptr) {
        for (const JSONValue& element : *elements) {
            // If the second of three elements fails, the first and third are still kept in order,
            // but the draft is incomplete and yields no ids.
            if (Result<Attachment> attachment = Attachment::decode(element)) {
                draft.attachments.append(std::move(attachment).value());
            } else {
                draft.unreadableAttachments.append(element);
            }
        }
    }
    return draft;
}

std::optional<QStringList> ServerDraft::completeAttachmentIds() const {
    if (!attachmentsComplete()) {
        return std::nullopt;
    }
    QStringList ids;
    ids.reserve(attachments.size());
    for (const Attachment& attachment : attachments) {
        ids.append(attachment.id);
    }
    return ids;
}

} // namespace parlane
