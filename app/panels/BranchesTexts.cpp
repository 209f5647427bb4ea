/*
 * Builds the French strings of the branches tab from one tree node or version option at a time,
 * keeping no state between calls. Longer texts are put together from shorter ones: the rename
 * label and the spoken family label both go through name(), and the status line starts from
 * variantStatusLabel(). Optional values decide which pieces appear, so most functions begin with a
 * fixed part and append the rest.
 */
#include "panels/BranchesTexts.h"

#include "design/LocaleFormat.h"
#include "models/Format.h"

#include <QStringList>

namespace parlane::BranchesTexts {

namespace {

// The no-break spaces keep each guillemet on the same line as the text it encloses when the string
// wraps.
QString quoted(const QString& text) {
    return QStringLiteral("«\u00A0") + text + QStringLiteral("\u00A0»");
}

} // namespace

QString familyTitle(qsizetype members) {
    return members >= 2 ? QStringLiteral("Famille (%1)").arg(members) : QStringLiteral("Famille");
}

QString variantsTitle(qsizetype groups) {
    return QStringLiteral("Variantes des tours (%1)").arg(groups);
}

QString name(const Node& node) {
    // Only a missing label falls back to the title; a label that is present but empty is returned
    // as it is.
    return node.branchLabel ? *node.branchLabel : node.title;
}

QString openTooltip(const Node& node, bool isCurrent) {
    return isCurrent ? QStringLiteral("Conversation affichée")
                     : QStringLiteral("Ouvrir ") + quoted(node.title);
}

QString familyAccessibleLabel(const Node& node, bool isCurrent) {
    QString label = node.parentId ? QStringLiteral("Branche") : QStringLiteral("Conversation d'origine");
    label += u' ' + name(node) + QStringLiteral(", ") + messageCountText(node.messageCount);
    if (isCurrent) {
        label += QStringLiteral(", actuelle");
    }
    return label;
}

QString renameLabel(const Node& node) {
    return QStringLiteral("Nommer la branche ") + quoted(name(node));
}

QString familyDetail(const Node& node, const QDateTime& now) {
    QString detail = messageCountText(node.messageCount);
    if (node.lastAt) {
        detail += QStringLiteral(" · ") + Format::relative(*node.lastAt, now);
    }
    return detail;
}

std::optional<QString> variantStatusLabel(const Option& option) {
    // A missing status counts as complete. The active flag matters only here: an active version
    // whose status is "error" reads "erreur", not "affichée".
    if (!option.status || *option.status == u"complete") {
        return option.active ? std::optional(QStringLiteral("affichée")) : std::nullopt;
    }
    const QString& status = *option.status;
    if (status == u"error") {
        return QStringLiteral("erreur");
    }
    if (status == u"cancelled") {
        return QStringLiteral("interrompue");
    }
    if (status == u"incomplete") {
        return QStringLiteral("incomplète");
    }
    if (status == u"streaming") {
        return QStringLiteral("en cours");
    }
    return status;
}

QString variantStatusLine(const Option& option, const QTimeZone& zone) {
    QStringList parts;
    // Parts are added only when they exist, so the separator never leads or trails. A complete
    // version that is not shown and has no date gives an empty string.
    if (const std::optional<QString> status = variantStatusLabel(option)) {
        parts.append(*status);
    }
    if (option.createdAt) {
        parts.append(formatPanelDateTime(*option.createdAt, zone));
    }
    return parts.join(QStringLiteral(" · "));
}

QString variantAccessibleLabel(const Option& option, qsizetype position, qsizetype total,
                               const std::optional<QString>& spokenModel) {
    // The position is printed as given, so the caller counts from one: 2 and 3 give "Variante 2
    // sur 3". The model's name is appended rather than passed to arg(), so a percent sign in it
    // stays plain text.
    QString label = QStringLiteral("Variante %1 sur %2").arg(position).arg(total);
    if (spokenModel) {
        label += QStringLiteral(", ") + *spokenModel;
    }
    if (option.active) {
        label += QStringLiteral(", affichée");
    }
    return label;
}

QString variantTooltip(bool active) {
    return active ? QStringLiteral("Variante affichée dans le fil")
                  : QStringLiteral("Afficher cette variante dans le fil");
}

} // namespace parlane::BranchesTexts
