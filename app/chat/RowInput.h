#pragma once
// Everything one transcript row shows, as the transcript hands it over at every refresh. Two inputs
// are equal when the message is equal field by field, the four flags are, and the versions carry the
// same ids in the same order; the versions' other fields and the callbacks never count, so a refresh
// that only brings new callbacks redraws nothing.
#include "chat/MessageActions.h"
#include "models/Message.h"

#include <QList>

namespace parlane {

struct RowInput {
    Message message;
    // The versions of this message (same parent, same role), itself included, in the transcript's order.
    QList<Message> versions;
    bool isBusy = false;       // a turn of the chat is running
    bool showReasoning = true; // the owner shows reasoning text
    bool highlighted = false;  // the transcript is briefly marking this row
    bool isLast = false;       // the last message of the transcript, and nothing streams
    MessageActions actions;

    bool operator==(const RowInput& other) const;
};

} // namespace parlane
