/*
 * Tracks hidden chats through QPointers, which become null when a chat is destroyed.
 */
#include "chat/HiddenChats.h"

#include "chat/ChatViewModel.h"

namespace parlane {

void HiddenChats::hide(ChatViewModel* chat) {
    // Without this, hiding a chat twice would list it twice.
    show(chat);
    m_chats.prepend(chat);
}

void HiddenChats::show(ChatViewModel* chat) {
    // Entries of destroyed chats go too.
    m_chats.removeIf([chat](const QPointer<ChatViewModel>& each) { return each.isNull() || each == chat; });
}

QList<ChatViewModel*> HiddenChats::chats() {
    QList<ChatViewModel*> alive;
    for (const QPointer<ChatViewModel>& chat : m_chats) {
        if (chat) {
            alive.append(chat.data());
        }
    }
    return alive;
}

} // namespace parlane
