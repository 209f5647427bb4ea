/*
 * Builds a header above a pane of preset cards and keeps those cards in step with a PresetsModel.
 * Data runs in one loop: a trigger asks the model to load, the model emits presetsChanged, and
 * refresh() rebuilds the rows from what the model then holds. Card actions leave through
 * openEditor() and confirmDelete(), whose callbacks end in the model again, so the screen never
 * changes the list itself. install() registers the factory that creates the screen and connects it
 * to live sync.
 */
#include "library/PresetsScreen.h"

#include "cache/SyncInvalidation.h"
#include "catalog/CatalogStore.h"
#include "design/DesignTokens.h"
#include "design/EmptyStateView.h"
#include "design/FormControls.h"
#include "design/Hairline.h"
#include "design/IconButton.h"
#include "design/IconTable.h"
#include "design/TokenPalette.h"
#include "library/DeleteConfirmation.h"
#include "library/LazyCardList.h"
#include "library/LibraryListPane.h"
#include "library/PresetEditorSheet.h"
#include "library/PresetRow.h"
#include "services/AppEnvironment.h"
#include "services/LibraryScreen.h"
#include "services/SyncCoordinator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlane {
namespace {

constexpr int presetsScreenEstimatedRowHeight = 110;

} // namespace

// The factory keeps a plain pointer to the environment and reads it whenever a screen is created,
// so the environment must outlive the registration.
void PresetsScreen::install(AppEnvironment& environment) {
    AppEnvironment* shared = &environment;
    LibraryScreen::setScreenFactory(LibrarySection::presets, [shared](WindowModel&, QWidget* parent) {
        auto* screen = new PresetsScreen({shared->api(), shared->catalog(), shared->toasts()}, parent);
        // The screen is the receiver, so Qt drops this connection when the screen is destroyed.
        connect(&shared->sync(), &SyncCoordinator::syncApplied, screen, &PresetsScreen::syncApplied);
        return screen;
    });
}

// The model is a child of the screen and dies with it, which is why callbacks that may run later
// hold it through a QPointer. The services are also kept here, for the editor sheets and the model
// names on the cards.
PresetsScreen::PresetsScreen(PresetsModel::Services services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_model(new PresetsModel(services, this)) {
    setObjectName(u"presets-screen"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(new Hairline(this));
    m_list = new LazyCardList(presetsScreenEstimatedRowHeight);
    m_list->setObjectName(u"presets-list"_s);
    auto* empty = new EmptyStateView(u"slider.horizontal.3"_s, u"Aucun profil"_s,
                                     u"Crée un profil pour retrouver tes réglages d'un clic."_s);
    m_pane = new LibraryListPane(m_list, empty, u"Profils indisponibles"_s, this);
    column->addWidget(m_pane, 1);
    connect(m_model, &PresetsModel::presetsChanged, this, &PresetsScreen::refresh);
    // The cards name their models: follow the catalogue when it arrives after the list.
    connect(&m_services.catalog, &CatalogStore::catalogChanged, this, &PresetsScreen::refresh);
    // Fills the pane from the model's initial state; the first load waits for showEvent().
    refresh();
}

QWidget* PresetsScreen::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(10);
    auto* intro = new QLabel(
        u"Un profil regroupe un routage, un modèle, un niveau d'effort, des outils et un prompt système."_s,
        header);
    intro->setObjectName(u"presets-intro"_s);
    intro->setWordWrap(true);
    intro->setFont(DesignTokens::font(FontRole::callout));
    TokenPalette::tint(intro, QPalette::WindowText, ColorRole::text2);
    row->addWidget(intro, 1);
    row->addWidget(new IconButton(
        u"arrow.clockwise"_s, u"Actualiser les profils"_s, IconButton::Role::none,
        [this] { m_model->load(); }, header));
    m_create = new QPushButton(u"Nouveau profil"_s, header);
    m_create->setObjectName(u"preset-create"_s);
    m_create->setIcon(QIcon(
        IconTable::pixmap(u"plus"_s, 14, DesignTokens::shared().color(ColorRole::bg), devicePixelRatioF())));
    FormControls::stylePrimaryButton(m_create, 30);
    connect(m_create, &QPushButton::clicked, this, [this] { openEditor(PresetDraft::makeNew()); });
    row->addWidget(m_create);
    return header;
}

PresetEditorSheet* PresetsScreen::editor() const {
    return m_editor;
}

// Reloads on each show event, so coming back to the section asks for the presets again.
void PresetsScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_model->load();
}

void PresetsScreen::syncApplied(const SyncInvalidation& invalidation) {
    // Passes the test and the reload separately: the lambda picks the presets flag out of the
    // change, and the dispatcher decides whether the load runs.
    SyncCoordinator::dispatch(
        invalidation, [](const SyncInvalidation& change) { return change.presets; },
        [this] { m_model->load(); });
}

void PresetsScreen::refresh() {
    // The row builder below runs by index, possibly later, so it captures this snapshot by value.
    // The ids come from the same snapshot in the same order: id 3 is built from presets[3] even if
    // the model has changed since.
    const QList<Preset> presets = m_model->presets();
    QStringList ids;
    ids.reserve(presets.size());
    for (const Preset& preset : presets) {
        ids.append(preset.id);
    }
    m_list->setRows(ids, [this, presets](qsizetype index, QWidget* parent) -> QWidget* {
        const Preset preset = presets[index];
        // A preset without a model gives the card no name at all, rather than a name looked up
        // from an absent id.
        const std::optional<QString> modelName =
            preset.modelId ? std::optional<QString>(m_services.catalog.displayName(preset.modelId))
                           : std::nullopt;
        // Both actions carry their own copy of the preset, so they do not depend on the list it
        // came from.
        return new PresetRow(
            preset, modelName, [this, preset] { openEditor(PresetDraft::fromPreset(preset)); },
            [this, preset] { confirmDelete(preset); }, parent);
    });
    // The pane reads the same four states under its own enum type.
    m_pane->setDisplay(static_cast<LibraryListPane::Display>(m_model->list().display()));
}

void PresetsScreen::openEditor(const PresetDraft& draft) {
    // Closes a sheet that is still open before its pointer is replaced, as m_editor tracks a
    // single sheet.
    if (m_editor) {
        m_editor->close();
    }
    QPointer<PresetsModel> model(m_model);
    m_editor = new PresetEditorSheet(
        draft, {m_services.api, m_services.catalog, m_services.toasts},
        [model](std::function<void()> done) {
            // A save can end after the screen is gone. The sheet's continuation must still run, so
            // it is called directly when there is no model left to reload.
            if (model) {
                model->load(done);
            } else {
                done();
            }
        },
        this);
    // Closing frees the sheet, and the QPointer then turns null, so editor() returns null once it
    // has been deleted.
    m_editor->setAttribute(Qt::WA_DeleteOnClose);
    m_editor->open();
}

void PresetsScreen::confirmDelete(const Preset& preset) {
    // The answer comes later, so the callback holds the model weakly and the preset by value; with
    // the model gone it does nothing.
    QPointer<PresetsModel> model(m_model);
    DeleteConfirmation::open(
        this, DeleteConfirmation::title(u"Supprimer le profil"_s, preset.name),
        u"Cette action est définitive. Les conversations existantes ne sont pas modifiées."_s, u"Supprimer"_s,
        [model, preset] {
            if (model) {
                model->remove(preset);
            }
        });
}

} // namespace parlane
