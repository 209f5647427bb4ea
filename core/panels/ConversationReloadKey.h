#pragma once
// The reload key of the side-panel tabs that describe the conversation as a whole (its branches, its
// timeline): what changes when the conversation may have changed on the server. It is the chat's
// conversation id, the number of messages on display, the id of the last one, and whether a turn
// runs; so a tab reloads on a change of conversation, on each message added or removed, when the
// last message is named by the server, and when a turn starts and ends. For a PanelReload.
#include <QVariantList>

namespace parlane {

class ChatViewModel;

QVariantList conversationReloadKey(const ChatViewModel& chat);

} // namespace parlane
