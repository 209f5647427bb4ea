#pragma once
// Destination: where a window is — a chat (of a conversation, or the window's new unsaved one) or a
// library section. Windows keep it between launches as its storage string: "chat:" + id ("chat:"
// alone for a new conversation) or "lib:" + a section's raw value.
#include "models/JSONValue.h"
#include "models/Result.h"
#include "shell/LibrarySection.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <variant>

namespace parlane {

class Destination {
public:
    // A chat with no id (the window's new conversation).
    Destination() = default;
    static Destination chat(std::optional<QString> conversationId = std::nullopt);
    static Destination library(LibrarySection section);

    bool isChat() const { return std::holds_alternative<Chat>(m_place); }
    bool isLibrary() const { return std::holds_alternative<Library>(m_place); }
    // The conversation of a chat destination; none for a new conversation or a library section.
    std::optional<QString> conversationId() const;
    // The section of a library destination; none for a chat.
    std::optional<LibrarySection> section() const;

    QString storageString() const;
    // Never fails. A stored chat id is restored only when it has the form of a conversation id
    // (`isRestorableConversationId`); anything else, like any unrecognised text, gives a new chat,
    // so a tampered or corrupted window state cannot put arbitrary text where an id is expected.
    static Destination fromStorageString(QStringView text);
    // "conv_" followed by 1 to 40 lower-case ASCII letters or digits.
    static bool isRestorableConversationId(QStringView id);

    // The keyed form: {"chat": {"_0": id}} (an empty inner object without an id) or
    // {"library": {"_0": raw value}}.
    JSONValue encode() const;
    static Result<Destination> decode(const JSONValue& value);

    bool operator==(const Destination&) const = default;

private:
    struct Chat {
        std::optional<QString> id;
        bool operator==(const Chat&) const = default;
    };
    struct Library {
        LibrarySection section = LibrarySection::projects;
        bool operator==(const Library&) const = default;
    };
    std::variant<Chat, Library> m_place;

    friend size_t qHash(const Destination& destination, size_t seed);
};

size_t qHash(const Destination& destination, size_t seed = 0);

} // namespace parlane
