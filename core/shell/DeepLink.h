#pragma once
// What a "parlane:" link asks for. Links come from outside (the desktop, another process), so they are
// read from their raw text with exact rules: only the scheme is case-insensitive, conversation ids must
// match one narrow pattern, and a new conversation's text is bounded.
#include <QString>

#include <optional>
#include <variant>

namespace parlane {

struct DeepLink {
    struct OpenConversation {
        QString id;
        bool operator==(const OpenConversation&) const = default;
    };
    struct NewConversation {
        std::optional<QString> text;
        bool operator==(const NewConversation&) const = default;
    };

    std::variant<OpenConversation, NewConversation> action;

    // Longest text a "new" link hands to the composer, in user-perceived characters.
    static constexpr qsizetype maxTextCharacters = 20'000;

    bool operator==(const DeepLink&) const = default;
};

// Reads a link such as "parlane://c/conv_abc", "parlane:conversation/conv_abc" or
// "parlane://new?text=Bonjour"; anything else gives no link. A conversation id must have the form
// `Destination::isRestorableConversationId` accepts. The raw text is read directly because a
// URL parser lower-cases the host, which would let "parlane://C/…" through.
std::optional<DeepLink> parseLink(const QString& raw);

} // namespace parlane
