/*
 * Wraps a server attachment as a ready entry and reads it back.
 */
#include "chat/PendingAttachment.h"

namespace parlane {

PendingAttachment PendingAttachment::ready(const Attachment& attachment) {
    PendingAttachment pending;
    pending.filename = attachment.filename;
    pending.mime = attachment.mime;
    pending.size = attachment.sizeBytes.value_or(0);
    pending.state = Ready{attachment};
    return pending;
}

// The pointer is into `state`: replacing the state or the entry invalidates it.
const Attachment* PendingAttachment::attachment() const {
    const Ready* ready = std::get_if<Ready>(&state);
    return ready != nullptr ? &ready->attachment : nullptr;
}

} // namespace parlane
