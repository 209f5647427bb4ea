#pragma once
// SidebarRow: one row of the sidebar's list, as the list model lays it out and the delegate draws it:
// a section header, a library screen, the empty-list text, a conversation, or, while searching, the
// status line, the offline notice and the two kinds of hits.
#include "models/Conversation.h"
#include "models/SearchHit.h"
#include "shell/LibrarySection.h"

#include <QString>

#include <optional>

namespace parlane {

struct SidebarRow {
    enum class Kind {
        header,        // a section's title; the workspace's folds its rows away
        library,       // one library screen
        listState,     // the text standing in for an empty list
        conversation,  // one conversation of a date section
        searching,     // a search runs and nothing is listed yet
        noResults,     // the search found nothing
        offlineNotice, // the results come from the offline cache
        titleHit,      // a conversation whose title matches
        messageHit,    // a message that matches
    };

    Kind kind = Kind::header;
    // Stable across rebuilds: the list moves and updates rows by it. A conversation row's key is the
    // conversation's id.
    QString key;
    // The header's title, the state and notice texts.
    QString text;
    std::optional<LibrarySection> section;
    // A conversation row: its place in the conversation list the rows were laid out from, and a digest
    // of what the row shows of it (a different digest repaints the row). The list itself is not copied:
    // thousands of conversations would cost a copy each on every change.
    qsizetype position = -1;
    size_t digest = 0;
    SearchHit hit;

    // What the list's selection holds for the row: the conversation's id, or "lib:" + the section's raw
    // value; none for rows that cannot be selected.
    std::optional<QString> selectionValue() const;
    // Whether the row looks the same: only what the row shows is compared.
    bool drawsLike(const SidebarRow& other) const;
    // The digest of what a conversation row shows.
    static size_t digestOf(const Conversation& conversation);

    static constexpr const char* workspaceKey = "header:workspace";
};

} // namespace parlane
