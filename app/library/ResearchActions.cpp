/*
 * Builds one row of buttons for a research run and decides from a single `State` value which of
 * them are visible, enabled or renamed. The constructor creates the widgets once, in `m_items`
 * order, and wires their clicks to outgoing signals. Afterwards `setState` stores a new state and
 * `apply` projects it onto the widgets. Icons follow a separate path: `applyIcons` redraws them
 * whenever the design tokens change, from the symbol name stored on the button. The row also hides
 * itself when the state leaves it without a button.
 */
#include "library/ResearchActions.h"

#include "design/ActivityIndicator.h"
#include "design/DesignTokens.h"
#include "design/FlowLayout.h"
#include "design/FormControls.h"
#include "design/IconButton.h"
#include "design/IconTable.h"
#include "design/PlainText.h"
#include "design/WidgetVisibility.h"

#include <QMenu>
#include <QPushButton>

namespace parlane {

namespace {

constexpr int kResearchActionsButtonHeight = 28;
constexpr int kResearchActionsSymbolSize = 14;
// The dynamic property under which `addButton` leaves a button's symbol name, so that `applyIcons`
// can draw the icon again later without a table of its own.
const char* const kSymbolProperty = "researchSymbol";

} // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid for callers.
const QList<ResearchActions::ExportFormat>& ResearchActions::exportFormats() {
    static const QList<ExportFormat> formats = {
        {QStringLiteral("md"), QStringLiteral("Markdown (.md)")},
        {QStringLiteral("docx"), QStringLiteral("Word (.docx)")},
        {QStringLiteral("json"), QStringLiteral("JSON (plan, étapes, sources, rapport)")},
    };
    return formats;
}

ResearchActions::ResearchActions(QWidget* parent)
    : QWidget(parent)
    , m_stoppingIndicator(new ActivityIndicator(14, this)) {
    setObjectName(QStringLiteral("research-actions"));
    auto* flow = new FlowLayout(8, this);
    flow->setContentsMargins(0, 0, 0, 0);
    // `m_items` sets the order in the flow and in `shownButtons`. The spinner goes in first, which
    // places it just before the cancel button it accompanies; the `addButton` calls below then
    // append in reading order.
    m_items.append(m_stoppingIndicator);

    m_cancelFollowed = addButton(QStringLiteral("research-cancel"), QStringLiteral("Annuler la recherche"),
                                 QStringLiteral("stop.fill"));
    m_stopFollowing =
        addButton(QStringLiteral("research-stop-following"), QStringLiteral("Ne plus suivre"), {});
    PlainText::setToolTip(
        m_stopFollowing,
        QStringLiteral("Arrête l'affichage en direct\u00A0; la recherche continue sur le serveur."));
    m_reload = addButton(QStringLiteral("research-reload"), QStringLiteral("Recharger"), {});
    m_followStored = addButton(QStringLiteral("research-follow"), QStringLiteral("Suivre en direct"),
                               QStringLiteral("dot.radiowaves.left.and.right"));
    m_cancelStored = addButton(QStringLiteral("research-cancel-stored"),
                               QStringLiteral("Annuler la recherche"), QStringLiteral("stop.fill"));
    m_resume = addButton(QStringLiteral("research-resume"), QStringLiteral("Reprendre"),
                         QStringLiteral("arrow.clockwise"));
    // `addButton` has already given the secondary style, so this call has to come after it.
    // `applyIcons` singles out the same button to give it a matching icon colour.
    FormControls::stylePrimaryButton(m_resume, kResearchActionsButtonHeight);
    PlainText::setToolTip(
        m_resume,
        QStringLiteral("Reprend la recherche\u00A0: le plan et les sources déjà analysées sont réutilisés."));
    m_copy =
        addButton(QStringLiteral("research-copy"), QStringLiteral("Copier"), QStringLiteral("doc.on.doc"));
    m_export = addButton(QStringLiteral("research-export"), QStringLiteral("Exporter"),
                         QStringLiteral("square.and.arrow.up"));
    m_exportMenu = new QMenu(m_export);
    m_exportMenu->setObjectName(QStringLiteral("research-export-menu"));
    for (const ExportFormat& format : exportFormats()) {
        QAction* action = m_exportMenu->addAction(PlainText::menuText(format.title));
        // The key is captured by value, so the action owns the string it emits and does not depend
        // on the loop's reference.
        connect(action, &QAction::triggered, this,
                [this, key = format.format] { emit exportRequested(key); });
    }
    m_export->setMenu(m_exportMenu);
    m_openConversation =
        addButton(QStringLiteral("research-open-conversation"), QStringLiteral("Ouvrir la conversation"),
                  QStringLiteral("bubble.left.and.bubble.right"));
    // Not made by `addButton`, so its name, its place in `m_items` and its parent are set by hand
    // here. It carries no symbol property, and `applyIcons` leaves its icon alone.
    m_trash = new IconButton(QStringLiteral("trash"), QStringLiteral("Supprimer la recherche"),
                             IconButton::Role::destructive, {}, this);
    m_trash->setObjectName(QStringLiteral("research-delete"));
    m_items.append(m_trash);
    for (QWidget* item : std::as_const(m_items)) {
        flow->addWidget(item);
    }

    connect(m_cancelFollowed, &QPushButton::clicked, this, &ResearchActions::cancelFollowed);
    connect(m_stopFollowing, &QPushButton::clicked, this, &ResearchActions::stopFollowing);
    connect(m_reload, &QPushButton::clicked, this, &ResearchActions::reload);
    connect(m_followStored, &QPushButton::clicked, this, &ResearchActions::followStored);
    connect(m_cancelStored, &QPushButton::clicked, this, &ResearchActions::cancelStored);
    connect(m_resume, &QPushButton::clicked, this, &ResearchActions::resume);
    connect(m_copy, &QPushButton::clicked, this, &ResearchActions::copyReport);
    connect(m_openConversation, &QPushButton::clicked, this, &ResearchActions::openConversation);
    connect(m_trash, &QAbstractButton::clicked, this, &ResearchActions::deleteRequested);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, &ResearchActions::applyIcons);
    // Both calls are needed at construction: no token change has been signalled yet, and
    // `setState` with a default state would return early because `m_state` already equals it.
    // `apply` therefore runs directly and hides the buttons for `Kind::none`.
    applyIcons();
    apply();
}

// Creates a child button in the secondary style and appends it to `m_items`; the constructor adds
// it to the flow later. An empty `symbol` means a button with text only. The object name is the
// key that `button` and `shownButtons` work with, so it must be unique in the row.
QPushButton* ResearchActions::addButton(const QString& objectName, const QString& title,
                                        const QString& symbol) {
    auto* button = new QPushButton(title, this);
    button->setObjectName(objectName);
    button->setProperty(kSymbolProperty, symbol);
    button->setCursor(Qt::PointingHandCursor);
    FormControls::styleSecondaryButton(button, kResearchActionsButtonHeight);
    m_items.append(button);
    return button;
}

// Pixmaps have their colour and pixel density baked in, so a theme change requires drawing them
// again. The walk covers direct child buttons and skips those whose symbol property is empty or
// absent, since an absent property also reads as an empty string.
void ResearchActions::applyIcons() {
    const QColor tint = DesignTokens::shared().color(ColorRole::text2);
    for (QPushButton* button : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
        const QString symbol = button->property(kSymbolProperty).toString();
        if (symbol.isEmpty()) {
            continue;
        }
        // The primary-styled resume button takes the background colour for its icon, where the
        // others take the secondary text colour.
        const QColor color = button == m_resume ? DesignTokens::shared().color(ColorRole::bg) : tint;
        button->setIcon(IconTable::pixmap(symbol, kResearchActionsSymbolSize, color, devicePixelRatioF()));
    }
}

// The state is stored before `apply` runs because `apply` reads `m_state` alone. The equality test
// spares the layout work when a run publishes the same state again.
void ResearchActions::setState(const State& state) {
    if (state == m_state) {
        return;
    }
    m_state = state;
    apply();
}

// Recomputes the whole row from `m_state`, so no button depends on what was shown before. For
// example, a stored run that is not streaming, is resumable and has a report but no conversation
// shows resume, copy, export and delete, in that order. A followed run that has ended without an
// id shows nothing.
void ResearchActions::apply() {
    const State& s = m_state;
    const bool following = s.kind == State::Kind::followed && s.running;
    const bool followedEnded = s.kind == State::Kind::followed && !s.running;
    const bool stored = s.kind == State::Kind::stored;

    setShown(m_stoppingIndicator, following && s.stopping);
    setShown(m_cancelFollowed, following);
    m_cancelFollowed->setText(s.stopping ? QStringLiteral("Annulation…")
                                         : QStringLiteral("Annuler la recherche"));
    // The cancel button stays in place under its new label but cannot be clicked again while the
    // cancellation is under way.
    m_cancelFollowed->setEnabled(!s.stopping);
    setShown(m_stopFollowing, following);
    setShown(m_reload, followedEnded && s.hasId);

    setShown(m_followStored, stored && s.streaming);
    setShown(m_cancelStored, stored && s.streaming);
    setShown(m_resume, stored && !s.streaming && s.resumable);
    setShown(m_copy, stored && s.hasReport);
    setShown(m_export, stored);
    m_export->setEnabled(!s.exporting);
    setShown(m_openConversation, stored && s.hasConversation);
    setShown(m_trash, stored);
    // Delete stays visible for a streaming run but is disabled until the streaming ends.
    m_trash->setEnabled(!s.streaming);
    // The flow has nothing to show for a run without actions: the row takes no height then.
    setShown(this, shownButtons().size() > 0);
    updateGeometry();
}

// Tests `isHidden`, the item's own flag, rather than `isVisible`, which also depends on the
// ancestors. Once `apply` has hidden the row, `isVisible` would be false for its items and the row
// could never bring itself back. The spinner is left out because it is not a button.
QStringList ResearchActions::shownButtons() const {
    QStringList names;
    for (QWidget* item : m_items) {
        if (!item->isHidden() && item != m_stoppingIndicator) {
            names.append(item->objectName());
        }
    }
    return names;
}

// Finds hidden buttons as well as shown ones, and returns null when no direct child push button
// has that name.
QPushButton* ResearchActions::button(const QString& objectName) const {
    return findChild<QPushButton*>(objectName, Qt::FindDirectChildrenOnly);
}

} // namespace parlane
