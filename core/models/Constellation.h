#pragma once
// Constellation: the owner's most recent conversations as the server links them: nodes, links of
// three kinds ("branch": a branch and its parent, "project": two conversations of one project,
// "topic": two conversations close in subject), the projects involved and the server's explanation
// of each link kind. Read-only and lenient: a bad element is dropped, a bad field takes its default,
// and only an answer that is not a JSON object fails.
//
// After decoding, node ids are unique (the first node of an id stays) and every link joins two
// different kept nodes; repeated links stay, as the server sent them.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace parlane {

struct Constellation {
    // One conversation. Fails to decode only when it is not an object or its "id" is not text.
    struct Node {
        QString id;
        QString title; // empty when the server gives none
        std::optional<QString> projectId;
        std::optional<QString> projectName;
        std::optional<QString> projectColor; // hexadecimal RGB text, as the server sends it
        std::optional<QString> modelId;
        // May be negative as sent; readers treat a negative count as none. A count beyond the
        // 64-bit range reads as absent, hence 0.
        qint64 messages = 0;
        std::optional<double> costUsd;
        std::optional<QString> parentId;
        std::optional<QString> branchLabel;
        bool pinned = false;   // only a JSON true counts
        bool favorite = false; // only a JSON true counts
        std::optional<QDateTime> lastAt;
        std::optional<QDateTime> createdAt;

        static Result<Node> decode(const JSONValue& value);
        bool operator==(const Node&) const = default;
    };

    // One edge. Fails to decode only when it is not an object or "source" or "target" is not text.
    struct Link {
        QString source;
        QString target;
        // "branch", "project" or "topic"; any other text is kept as sent. "topic" when absent.
        QString kind = QStringLiteral("topic");
        // For topic links, how close the subjects are (read as 0 to 1); 1.0 when absent.
        double weight = 1.0;

        static Result<Link> decode(const JSONValue& value);
        bool operator==(const Link&) const = default;
    };

    // One project of the graph as the server describes it; not checked against the nodes.
    struct ProjectGroup {
        QString id;
        std::optional<QString> name;
        std::optional<QString> color;
        qint64 count = 0;

        static Result<ProjectGroup> decode(const JSONValue& value);
        bool operator==(const ProjectGroup&) const = default;
    };

    QList<Node> nodes;            // the server's order
    QList<Link> links;            // the server's order
    QList<ProjectGroup> projects; // the server's order, duplicates kept
    // The server's text per link kind: only the entries of "basis" whose value is a string.
    QMap<QString, QString> basis;

    // The links whose kind is exactly `kind`, in graph order.
    QList<Link> linksOfKind(const QString& kind) const;
    // The ids at the other end of every link touching `id`.
    QSet<QString> neighbourIds(const QString& id) const;

    static Result<Constellation> decode(const JSONValue& value);
    bool operator==(const Constellation&) const = default;
};

} // namespace parlane
