#pragma once
// The texts and badges of the sidebar's rows: what the delegate draws and what assistive technologies
// read, kept apart from the painting so that the rules can be checked on their own.
#include "navigation/SidebarRow.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace parlane {

namespace SidebarRowText {

// A badge at the trailing end of a conversation row, in the order they are drawn.
struct Badge {
    enum class Kind { streaming, branch, draft, favorite, pinned };
    Kind kind = Kind::streaming;
    QString symbol;  // empty for the streaming dot, which is drawn
    QString label;   // what assistive technologies read
    QString toolTip; // empty: none

    bool operator==(const Badge&) const = default;
};

// The first line of a row that is not a conversation: a header's or a state's text, a library
// screen's title, a hit's title, all verbatim.
QString title(const SidebarRow& row);
// The date of a conversation's subtitle: its last activity, relative to `now`.
QString dateText(const Conversation& conversation, const QDateTime& now);
// The badges of a conversation: a run going on (the summary says so, or `streaming`, a chat of this
// process), a branch, a draft, a favourite, a pin.
QList<Badge> badges(const Conversation& conversation, bool streaming);
// "Branche « label »", or "Branche" without a label.
QString branchToolTip(const Conversation& conversation);
// A conversation row as one spoken item: the title, the subtitle's texts, then the badges' labels.
QString accessibleText(const Conversation& conversation, const QDateTime& now, bool streaming = false);

} // namespace SidebarRowText

} // namespace parlane
