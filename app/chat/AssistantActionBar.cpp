/*
 * Keeps one row of controls in step with the answer above it. The constructor builds the controls
 * once, and each setInput stores the new input and refreshes what is enabled and shown. The
 * callbacks read m_input when they are clicked, so they act on the latest answer without being
 * connected again. Hovering, the number of versions and the details popover together decide the
 * opacity, so a change to any of them must end in updateRaised.
 */
#include "chat/AssistantActionBar.h"

#include "catalog/CatalogIdentity.h"
#include "catalog/CatalogStore.h"
#include "chat/CopyMessageText.h"
#include "chat/DetailsButton.h"
#include "chat/IgnoredParametersBadge.h"
#include "chat/RegenerateButton.h"
#include "chat/VersionSwitcher.h"
#include "design/IconButton.h"
#include "design/ModelTexts.h"
#include "design/PlainText.h"
#include "design/ToastCenter.h"
#include "design/WidgetVisibility.h"

#include <QHBoxLayout>
#include <QMenu>

namespace parlane {

AssistantActionBar::AssistantActionBar(const CatalogStore& catalog, ToastCenter& toasts, QWidget* parent)
    : FadingBar(restingOpacity, parent)
    , m_catalog(catalog)
    , m_toasts(toasts)
    , m_versions(new VersionSwitcher(this))
    , m_copy(new IconButton(
          QStringLiteral("doc.on.doc"), QStringLiteral("Copier la réponse"), IconButton::Role::none,
          [this] { copyAnswer(true); }, this))
    , m_regenerate(new RegenerateButton(this))
    , m_fork(new IconButton(
          QStringLiteral("arrow.triangle.branch"), QStringLiteral("Créer une branche à partir d'ici"),
          IconButton::Role::none, [this] { callDetached(m_input.actions.fork, m_input.message); }, this))
    , m_lens(new IconButton(
          QStringLiteral("camera.aperture"), QStringLiteral("Vovodavi Voru : résumer, expliquer, vérifier…"),
          IconButton::Role::none, [this] { callDetached(m_input.actions.lens, m_input.message); }, this))
    , m_speak(new IconButton(
          QStringLiteral("speaker.wave.2"), QStringLiteral("Lire à voix haute"), IconButton::Role::none,
          [this] { callDetached(m_input.actions.speak, m_input.message); }, this))
    , m_ignored(new IgnoredParametersBadge(this))
    , m_details(new DetailsButton(this)) {
    setObjectName(QStringLiteral("answer-actions"));
    row()->setSpacing(4);
    addControl(m_versions);
    addControl(m_copy);
    addControl(m_regenerate);
    addControl(m_fork);
    addControl(m_lens);
    m_lens->setObjectName(QStringLiteral("lens-button"));
    addControl(m_speak);
    m_speak->setObjectName(QStringLiteral("speak-button"));
    // Pushes the badge and the details button to the far end of the row.
    row()->addStretch(1);
    row()->addSpacing(8);
    row()->addWidget(m_ignored, 0, Qt::AlignVCenter);
    m_ignored->hide();
    addControl(m_details);
    m_details->hide();
    // The popover can stay open after the pointer has left the answer, so the opacity is worked
    // out again when its state changes.
    connect(m_details, &DetailsButton::openChanged, this, [this] { updateRaised(); });
    // The empty optional says that no other model was chosen; the model entries of the menu pass
    // an id in its place.
    connect(m_regenerate, &QToolButton::clicked, this,
            [this] { callDetached(m_input.actions.regenerate, m_input.message, std::optional<QString>()); });
    QMenu* menu = m_regenerate->menu();
    // Filled at each opening, so the entries follow the catalogue as it is then.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillRegenerateMenu(menu); });
}

void AssistantActionBar::setInput(const RowInput& input) {
    // Stored before anything else, since updateRaised below reads the version count from the
    // member.
    m_input = input;
    const Message& message = input.message;
    m_versions->setInput(message, input.versions, input.isBusy, input.actions.showVersion);
    m_regenerate->setEnabled(!input.isBusy);
    m_fork->setEnabled(!input.isBusy);
    // The server knows the answer only once it has named it.
    m_lens->setEnabled(!message.isTemporary());
    // An answer of only tool calls or files has no text to read aloud.
    m_speak->setEnabled(!message.visibleText().isEmpty());
    const std::optional<AppliedParameters> applied = message.appliedParameters();
    // The parameters may be absent altogether, so they are tested before the list is read.
    const bool hasIgnored = applied && !applied->ignored.isEmpty();
    setShown(m_ignored, hasIgnored);
    if (hasIgnored) {
        // Only a shown badge is given a list; a hidden one keeps its old list until the next
        // answer that has ignored parameters.
        m_ignored->setIgnored(applied->ignored);
    }
    const ModelIdentity identity = CatalogIdentity::identity(m_catalog, message.modelId);
    const bool details = DetailsButton::isShown(message, identity.route);
    setShown(m_details, details);
    if (details) {
        m_details->setMessage(message, identity);
    }
    // Runs last, as the new input may have more or fewer versions than the one before.
    updateRaised();
}

void AssistantActionBar::setHovering(bool hovering) {
    m_hovering = hovering;
    updateRaised();
}

// One reason is enough: an answer with two versions stays raised without the pointer, while one
// with a single version, no pointer and a closed popover goes back to rest.
void AssistantActionBar::updateRaised() {
    setRaised(m_hovering || m_input.versions.size() > 1 || m_details->isOpen());
}

// The call inside names the parlane namespace because the bare name would find this method instead
// of the free function.
void AssistantActionBar::copyAnswer(bool announce) {
    // Never refused: an answer of only tool calls or files copies its empty text, as every copy
    // replaces what the clipboard held.
    parlane::copyAnswer(m_input.message, m_fontSize);
    if (announce) {
        m_toasts.show(QStringLiteral("Réponse copiée"));
    }
}

void AssistantActionBar::fillRegenerateMenu(QMenu* menu) {
    // Clearing deletes the menu's own actions and their connections with them, so repeated
    // openings do not pile up entries.
    menu->clear();
    QAction* same = menu->addAction(QStringLiteral("Régénérer"));
    connect(same, &QAction::triggered, this,
            [this] { callDetached(m_input.actions.regenerate, m_input.message, std::optional<QString>()); });
    menu->addSeparator();
    menu->addSection(QStringLiteral("Avec un autre modèle"));
    // mid stops at the end of the list: 20 quick models give the first 14, and 5 give all 5.
    const QList<AIModel> models = m_catalog.quickModels().mid(0, quickModelCount);
    for (const AIModel& model : models) {
        QAction* item = menu->addAction(PlainText::menuText(shortNameWithRoute(model)));
        // The id is copied, because the list it comes from is gone by the time an entry is chosen.
        // The message is read only then, from the current input.
        connect(item, &QAction::triggered, this, [this, id = model.id] {
            callDetached(m_input.actions.regenerate, m_input.message, std::optional<QString>(id));
        });
    }
    QAction* picker = menu->addAction(QStringLiteral("Choisir dans le catalogue…"));
    connect(picker, &QAction::triggered, this,
            [this] { callDetached(m_input.actions.regenerateWithPicker, m_input.message); });
}

} // namespace parlane
