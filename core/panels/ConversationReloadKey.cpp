/*
 * Packs the chat's state into a list of values that can be compared; a missing conversation or
 * last message becomes an invalid QVariant.
 */
#include "panels/ConversationReloadKey.h"

#include "api/Operation.h"
#include "chat/ChatViewModel.h"

namespace parlane {

QVariantList conversationReloadKey(const ChatViewModel& chat) {
    const QList<Message>& messages = chat.messages();
    // last() must not be called on an empty list, hence the test before it.
    return {chat.conversationId() ? QVariant(*chat.conversationId()) : QVariant(), messages.size(),
            messages.isEmpty() ? QVariant() : QVariant(messages.last().id),
            chat.phase() != GenerationPhase::Idle};
}

} // namespace parlane
