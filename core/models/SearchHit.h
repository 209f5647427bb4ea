#pragma once
// SearchHit: one hit of the server's full-text search over messages.
//
// `snippet` is the server's extract of a message with the matched words wrapped in real "<b>" and
// "</b>" markers, around otherwise arbitrary message text (which may itself hold markup). It must
// never be handed to a rich-text widget or any HTML renderer: show highlightedSnippet()'s runs as
// plain text, styling the highlighted ones.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace parlane {

struct SearchHit {
    // One piece of the snippet, plain text, highlighted when the server marked it as a match.
    struct Run {
        QString text;
        bool highlighted = false;

        bool operator==(const Run&) const = default;
    };

    QString id;
    QString conversationId;
    QString role = QStringLiteral("assistant");
    std::optional<QString> modelId;
    std::optional<QDateTime> createdAt;
    QString title;
    QString snippet;

    // Fails only when the value is not an object or its "id" is not a string.
    static Result<SearchHit> decode(const JSONValue& value);
    JSONValue encode() const;

    // The snippet split at its markers. Only the marker that ends the current state is looked for
    // (literal and case-sensitive): markers do not nest, a stray one is ordinary text, an opening
    // marker left open highlights to the end, and empty pieces give no run.
    QList<Run> highlightedSnippet() const;

    bool operator==(const SearchHit&) const = default;
};

} // namespace parlane
