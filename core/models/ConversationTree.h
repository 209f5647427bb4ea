#pragma once
// ConversationTree: the branch family of one conversation and its groups of message versions, as the
// server reports them. Read-only; lenient: a node or option without a text id is dropped, nothing
// short of a value that is not an object fails.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace parlane {

struct ConversationTree {
    // One conversation of the family (snake_case keys).
    struct Node {
        QString id;
        std::optional<QString> parentId;
        QString title;
        std::optional<QString> branchLabel; // the empty label reads as absent
        std::optional<QString> branchMessageId;
        std::optional<QString> modelId;
        qint64 messageCount = 0;
        std::optional<QDateTime> archivedAt;
        std::optional<QDateTime> lastAt;
        std::optional<QDateTime> createdAt;
        qint64 depth = 0;

        bool isRoot() const { return !parentId.has_value(); }
        static Result<Node> decode(const JSONValue& value);
        bool operator==(const Node&) const = default;
    };

    // The versions of one message.
    struct VariantGroup {
        // One version (camelCase keys).
        struct Option {
            QString id;
            bool active = false;
            std::optional<QString> model;
            std::optional<QString> status;
            std::optional<QDateTime> createdAt;
            std::optional<QString> preview;

            static Result<Option> decode(const JSONValue& value);
            bool operator==(const Option&) const = default;
        };

        std::optional<QString> parentId;
        QString role = QStringLiteral("assistant");
        QList<Option> options;

        // "root" or the parent id, a colon, then the role: "root:assistant", "m1:user".
        QString id() const;
        static Result<VariantGroup> decode(const JSONValue& value);
        bool operator==(const VariantGroup&) const = default;
    };

    std::optional<QString> current;
    QList<Node> family;
    QList<VariantGroup> variants;

    // A family of two or more conversations has branches to show.
    bool hasBranches() const { return family.size() >= 2; }
    static Result<ConversationTree> decode(const JSONValue& value);
    bool operator==(const ConversationTree&) const = default;
};

} // namespace parlane
