/*
 * Derives a row's texts and badges from the row or conversation it is given, keeping no state. The
 * spoken text is built from the same date and badge rules as the drawn row, so a change to either
 * shows in both.
 */
#include "navigation/SidebarRowText.h"

#include "models/Format.h"

#include <QStringList>

namespace parlane::SidebarRowText {

QString title(const SidebarRow& row) {
    switch (row.kind) {
    case SidebarRow::Kind::library:
        // The section's own title wins; `text` serves only a library row that has no section.
        return row.section ? parlane::title(*row.section) : row.text;
    case SidebarRow::Kind::titleHit:
    case SidebarRow::Kind::messageHit:
        return row.hit.title;
    default:
        return row.text;
    }
}

QString dateText(const Conversation& conversation, const QDateTime& now) {
    return Format::relative(conversation.lastActivityAt(), now);
}

QString branchToolTip(const Conversation& conversation) {
    if (!conversation.branchLabel) {
        return QStringLiteral("Branche");
    }
    return QStringLiteral("Branche « ") + *conversation.branchLabel + QStringLiteral(" »");
}

QList<Badge> badges(const Conversation& conversation, bool streaming) {
    QList<Badge> list;
    // Two sources, one badge: the stored summary and this process's chats may both report a run,
    // and the dot is still listed once.
    if (conversation.streaming || streaming) {
        list.append({Badge::Kind::streaming, {}, QStringLiteral("Réponse en cours"), {}});
    }
    if (conversation.parentId) {
        list.append({Badge::Kind::branch, QStringLiteral("arrow.triangle.branch"), QStringLiteral("Branche"),
                     branchToolTip(conversation)});
    }
    if (conversation.hasDraft) {
        list.append({Badge::Kind::draft, QStringLiteral("pencil.line"), QStringLiteral("Brouillon"), {}});
    }
    if (conversation.favorite) {
        list.append({Badge::Kind::favorite, QStringLiteral("star.fill"), QStringLiteral("Favori"), {}});
    }
    if (conversation.pinned) {
        list.append({Badge::Kind::pinned, QStringLiteral("pin.fill"), QStringLiteral("Épinglée"), {}});
    }
    return list;
}

QString accessibleText(const Conversation& conversation, const QDateTime& now, bool streaming) {
    // The project is skipped when absent, so no empty item is read. A conversation "Plan" in
    // project "Site" with a draft and a pin gives "Plan, Site, ", its date, then ", Brouillon,
    // Épinglée".
    QStringList parts{conversation.title};
    if (conversation.projectName) {
        parts.append(*conversation.projectName);
    }
    parts.append(dateText(conversation, now));
    for (const Badge& badge : badges(conversation, streaming)) {
        parts.append(badge.label);
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace parlane::SidebarRowText
