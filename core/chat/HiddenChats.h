#pragma once
// HiddenChats: the chats of one environment that no screen shows any more, the most recently hidden
// first, shared by those chats. Going back and forth between two conversations is the most common way
// of moving about, so the two most recently hidden chats that could let go of their content keep it
// and show again at once; an older one lets go (ChatViewModel's "Content"). A chat shown again leaves
// the list. Main thread only.
#include <QList>
#include <QPointer>

namespace parlane {

class ChatViewModel;

class HiddenChats {
public:
    // How many hidden chats at rest keep their content.
    static constexpr int warmCount = 2;

    // `chat`'s last screen left: it becomes the most recently hidden.
    void hide(ChatViewModel* chat);
    // `chat` is shown again.
    void show(ChatViewModel* chat);
    // The hidden chats still alive, the most recently hidden first.
    QList<ChatViewModel*> chats();

private:
    QList<QPointer<ChatViewModel>> m_chats;
};

} // namespace parlane
