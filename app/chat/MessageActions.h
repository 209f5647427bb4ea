#pragma once
// The callbacks through which the message views act on their conversation: they have no server calls
// and no navigation of their own. The host of a transcript fills them (the chat screen all eleven, the
// quick-chat panel `regenerate` alone); every callback left unset does nothing. Called on the main
// thread; each returns at once. A host whose callbacks may outlive it captures `QPointer`s.
#include "models/Message.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace parlane {

struct MessageActions {
    // A new version of the answer, with the model given or, without one, the chat's settings.
    std::function<void(const Message& answer, const std::optional<QString>& modelId)> regenerate =
        [](const Message&, const std::optional<QString>&) {};
    // Replace this user message's text (as typed, untrimmed) and send it again.
    std::function<void(const Message& message, const QString& text)> edit = [](const Message&,
                                                                               const QString&) {};
    // Make this version of a message the active one.
    std::function<void(const Message& version)> showVersion = [](const Message&) {};
    // Start a new branch from this message.
    std::function<void(const Message& message)> fork = [](const Message&) {};
    // Answer the tool calls of this answer that wait for the owner's approval.
    std::function<void(const Message& answer, const QStringList& approved, const QStringList& denied)>
        decideTools = [](const Message&, const QStringList&, const QStringList&) {};
    // Read the answer aloud, or stop reading it.
    std::function<void(const Message& answer)> speak = [](const Message&) {};
    std::function<void(const QString& artifactId)> openArtifact = [](const QString&) {};
    std::function<void(const QString& attachmentId, const QString& fileName)> openAttachment =
        [](const QString&, const QString&) {};
    // Examine the answer in the side panel.
    std::function<void(const Message& answer)> lens = [](const Message&) {};
    // Send this text as the chat's next message.
    std::function<void(const QString& prompt)> followUp = [](const QString&) {};
    // Let the owner choose a model, then regenerate the answer with it.
    std::function<void(const Message& answer)> regenerateWithPicker = [](const Message&) {};
};

// Calls a copy of `callback` with copies of `arguments`: the host may destroy the calling view (and
// with it the callback and the values it was handed) from inside the call.
template <typename Callback, typename... Arguments>
void callDetached(const Callback& callback, Arguments... arguments) {
    const Callback copy = callback;
    copy(std::move(arguments)...);
}

} // namespace parlane
