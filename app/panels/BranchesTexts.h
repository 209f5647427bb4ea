#pragma once
// The texts of the branches tab worked out from the tree's values: section titles, a family member's
// name, tooltips, spoken labels and detail line, and a turn version's status word, status line and
// spoken label. Pure; the tab's rows draw what these give. Names, titles and previews are the
// server's plain text.
#include "models/ConversationTree.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace parlane::BranchesTexts {

using Node = ConversationTree::Node;
using Option = ConversationTree::VariantGroup::Option;

// "Famille (N)" for two members or more, else "Famille".
QString familyTitle(qsizetype members);
// "Variantes des tours (N)".
QString variantsTitle(qsizetype groups);

// The branch label when there is one, else the title.
QString name(const Node& node);
// "Conversation affichée" for the current member, else "Ouvrir « title »" (the title even when named).
QString openTooltip(const Node& node, bool isCurrent);
// "Branche" (a fork) or "Conversation d'origine", the name, the message count, and ", actuelle".
QString familyAccessibleLabel(const Node& node, bool isCurrent);
// "Nommer la branche « name »": the rename button's tooltip and spoken label.
QString renameLabel(const Node& node);
// The message count and, when known, the last activity against `now`, joined with " · ".
QString familyDetail(const Node& node, const QDateTime& now);

// The status word of a version: "affichée" for the shown one when complete (or without a status),
// nothing for another complete one, "erreur", "interrompue", "incomplète", "en cours", or the server's
// word as it stands.
std::optional<QString> variantStatusLabel(const Option& option);
// The status word and, when known, the creation date and time, joined with " · "; may be empty.
QString variantStatusLine(const Option& option, const QTimeZone& zone = QTimeZone::systemTimeZone());
// "Variante p sur t", then ", " and the model's spoken label when there is a model, then ", affichée".
QString variantAccessibleLabel(const Option& option, qsizetype position, qsizetype total,
                               const std::optional<QString>& spokenModel);
// "Variante affichée dans le fil" or "Afficher cette variante dans le fil".
QString variantTooltip(bool active);

} // namespace parlane::BranchesTexts
