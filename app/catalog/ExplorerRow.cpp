/*
 * Turns a catalogue model and the screen's flags into French texts, colour roles and enabled
 * states, keeping no result between calls. The cell texts, the spoken label, the toggles and the
 * menu are derived afresh from m_model and m_flags, so they follow the model as it is when asked.
 * The toggles and the menu offer comparison, dock and favourite under the same conditions, written
 * out in both places; a change to one has to be made in the other. The model has to outlive the
 * row, which keeps a pointer to it.
 */
#include "catalog/ExplorerRow.h"

#include "catalog/CatalogLabels.h"
#include "design/ModelIdentity.h"
#include "design/ModelTexts.h"
#include "models/Format.h"

namespace parlane {

std::optional<QString> ExplorerRow::kindTag() const {
    if (m_model->kind == u"chat") {
        return std::nullopt;
    }
    return kindLabel(m_model->kind).toLower();
}

// Three outcomes: "catalog" gives a notice without text, "verified" gives the default element of
// kind none, and any other status gives its lower-cased label. Within that last case "unavailable"
// alone takes the danger colour, so a status this code does not know still shows, muted.
ExplorerRow::StatusElement ExplorerRow::statusElement() const {
    const QString& status = m_model->status;
    if (status == u"catalog") {
        return {StatusElement::Kind::catalogNotice, {}, ColorRole::muted};
    }
    if (status == u"verified") {
        return {};
    }
    return {StatusElement::Kind::text, modelStatusLabel(*m_model).text.toLower(),
            status == u"unavailable" ? ColorRole::danger : ColorRole::muted};
}

qreal ExplorerRow::opacity() const {
    return m_model->hidden || !m_model->available ? hiddenOpacity : 1.0;
}

QString ExplorerRow::contextText() const {
    return Format::tokens(m_model->contextWindow);
}

// The order of the tests matters: a negative price makes both price cells read "variable", even
// the one whose own price is fine, and a free model is settled before a missing price could give
// the dash. The final call needs its parlane:: prefix, because the member hides the free function
// of that name; unqualified, the double would convert to an optional and the member would call
// itself without end.
QString ExplorerRow::priceText(std::optional<double> price) const {
    if (m_model->hasNegativePrice()) {
        return QStringLiteral("variable");
    }
    if (m_model->isFree()) {
        return QStringLiteral("gratuit");
    }
    // The model's own prices are never negative here: rule 1 took those.
    return price ? parlane::priceText(*price) : QStringLiteral("—");
}

QString ExplorerRow::inputPriceText() const {
    return priceText(m_model->inputPrice());
}

QString ExplorerRow::outputPriceText() const {
    return priceText(m_model->outputPrice());
}

// Collects the parts in reading order and joins them at the end, so a part that does not apply
// leaves no stray comma.
QString ExplorerRow::spokenLabel() const {
    QStringList parts = {ModelIdentity(*m_model, false).accessibilityLabel()};
    if (m_model->contextWindow) {
        parts.append(QStringLiteral("contexte ") + Format::tokens(m_model->contextWindow));
    }
    const std::optional<double> input = m_model->inputPrice();
    const std::optional<double> output = m_model->outputPrice();
    // The two prices are spoken as one phrase, so a model that is not free and lacks either of
    // them gets no price part at all.
    if (m_model->isFree()) {
        parts.append(QStringLiteral("gratuit"));
    } else if (input && output) {
        parts.append(formatPrice(*input) + QStringLiteral(" dollars en entrée, ") + formatPrice(*output) +
                     QStringLiteral(" dollars en sortie par million de jetons"));
    }
    if (m_flags.isDefault) {
        parts.append(QStringLiteral("modèle par défaut"));
    }
    return parts.join(QStringLiteral(", "));
}

QString ExplorerRow::spokenHint() {
    return QStringLiteral("Ouvre la fiche du modèle");
}

QList<RowToggle> ExplorerRow::toggles(bool hovering) const {
    const QString& name = m_model->displayName;
    const bool chatUsable = m_model->isChatUsable();
    const bool favorite = m_model->favorite;
    const ExplorerRowFlags& f = m_flags;

    RowToggle compare;
    compare.kind = RowToggle::Kind::compare;
    compare.systemImage = f.compared ? QStringLiteral("checkmark.rectangle.stack.fill")
                                     : QStringLiteral("rectangle.stack.badge.plus");
    compare.on = f.compared;
    compare.visible = hovering || f.compared;
    compare.label = f.compared ? QStringLiteral("Retirer ") + name + QStringLiteral(" de la comparaison")
                               : QStringLiteral("Ajouter ") + name + QStringLiteral(" à la comparaison");
    // The limit blocks additions, not removals: with compareFull set, a row already compared stays
    // enabled and can be taken out, while the others are disabled.
    compare.enabled = f.compared || !f.compareFull;

    RowToggle dock;
    dock.kind = RowToggle::Kind::dock;
    dock.systemImage = QStringLiteral("dock.rectangle");
    dock.on = f.inDock;
    // A model that is not usable for chat never shows this toggle, even while it is in the dock or
    // under the pointer.
    dock.visible = (hovering || f.inDock) && chatUsable;
    dock.label = f.inDock     ? QStringLiteral("Retirer ") + name + QStringLiteral(" du dock")
                 : f.dockFull ? QStringLiteral("Le dock contient déjà 8 modèles")
                              : QStringLiteral("Ajouter ") + name + QStringLiteral(" au dock");
    // With the dock full, a model outside it gives !(true && true), so the toggle is disabled and
    // its label tells why instead of naming the action. A model inside it gives !(false && true)
    // and can still be removed.
    dock.enabled = !(!f.inDock && f.dockFull) && chatUsable;

    RowToggle star;
    star.kind = RowToggle::Kind::favorite;
    star.systemImage = favorite ? QStringLiteral("star.fill") : QStringLiteral("star");
    star.on = favorite;
    star.visible = hovering || favorite;
    star.label = favorite ? QStringLiteral("Retirer ") + name + QStringLiteral(" des favoris")
                          : QStringLiteral("Mettre ") + name + QStringLiteral(" en favori");
    star.enabled = true;
    return {compare, dock, star};
}

// Decides whether the menu has the entry at all; whether the model already is the default only
// greys the entry.
bool ExplorerRow::canBeDefault(const AIModel& model) {
    return model.isChatUsable() && model.status == u"verified" && model.route == u"direct";
}

QList<ExplorerRow::MenuEntry> ExplorerRow::menu() const {
    using Action = ExplorerRowAction;
    const AIModel& model = *m_model;
    const bool chatUsable = model.isChatUsable();
    // A default entry has no action, which is what marks it as a separator.
    const MenuEntry separator;
    QList<MenuEntry> entries;
    entries.append({Action::open, QStringLiteral("Ouvrir la fiche"), true});
    // Start and dock are left out for a model that is not usable for chat, whereas an entry
    // blocked by a limit stays in the menu, disabled.
    if (chatUsable) {
        entries.append({Action::start, QStringLiteral("Démarrer une conversation avec ce modèle"), true});
    }
    entries.append(separator);
    entries.append(
        {Action::favorite,
         model.favorite ? QStringLiteral("Retirer des favoris") : QStringLiteral("Mettre en favori"), true});
    if (chatUsable) {
        entries.append(
            {Action::dock,
             m_flags.inDock ? QStringLiteral("Retirer du dock") : QStringLiteral("Ajouter au dock"),
             m_flags.inDock || !m_flags.dockFull});
    }
    entries.append({Action::compare,
                    m_flags.compared ? QStringLiteral("Retirer de la comparaison")
                                     : QStringLiteral("Ajouter à la comparaison"),
                    m_flags.compared || !m_flags.compareFull});
    entries.append({Action::hide,
                    model.hidden ? QStringLiteral("Réafficher dans le sélecteur")
                                 : QStringLiteral("Masquer du sélecteur"),
                    true});
    if (canBeDefault(model)) {
        entries.append({Action::makeDefault, QStringLiteral("Définir par défaut"), !m_flags.isDefault});
    }
    entries.append(separator);
    entries.append({Action::copyId, QStringLiteral("Copier l'identifiant"), true});
    return entries;
}

} // namespace parlane
