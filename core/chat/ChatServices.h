#pragma once
// ChatServices: everything a chat view model works with, handed over by the application in one value:
// the shared services (all outlive every chat) and the few things only the application can do, as
// callbacks it fills. Keeps the chat free of any application header.
#include "api/FileValidator.h"
#include "api/UploadFile.h"
#include "chat/UploadSource.h"
#include "models/Result.h"

#include <QString>

#include <functional>

namespace parlane {

class APIClient;
class CacheStore;
class CatalogStore;
class ChatViewModel;
class Clock;
class ConversationStore;
class DraftOutbox;
class GenerationEngine;
class HiddenChats;
class Preferences;
struct Message;

// A file ready to upload, or why it may not go.
using PreparedUpload = Result<UploadFile, FileValidator::Rejection>;

struct ChatServices {
    APIClient& api;
    CacheStore* cache; // null when the application runs without one
    CatalogStore& catalog;
    ConversationStore& conversations;
    GenerationEngine& engine;
    DraftOutbox& outbox;
    Preferences& preferences;
    Clock& clock;
    // The chats no screen shows, shared by every chat of the environment: the most recent keep their
    // content.
    HiddenChats& hiddenChats;

    // Shows a failure to the owner (an error toast).
    std::function<void(const QString& message)> showError;
    // A turn of `chat` ended with `message`: the application may post a completion notice.
    std::function<void(ChatViewModel& chat, const Message& message)> notifyCompletion;
    // `chat` now has a conversation on the server: the registry also files it under that id.
    std::function<void(ChatViewModel& chat, const QString& conversationId)> registerConversation;
    // Reads, checks and (for large photos) re-encodes a file to attach, within `limitMb` megabytes,
    // away from the main thread; `done` runs on the main thread while `chat` lives. Without it no
    // file can be attached.
    std::function<void(const UploadSource& source, qint64 limitMb, bool compress, ChatViewModel& chat,
                       std::function<void(PreparedUpload prepared)> done)>
        prepareUpload;
};

} // namespace parlane
