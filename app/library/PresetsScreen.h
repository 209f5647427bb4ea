#pragma once
// PresetsScreen: the library's "Profils" section: a line saying what a preset groups, the refresh and
// "Nouveau profil" buttons, and the presets as cards in their order (a lazily built list). A card's
// actions open the editor sheet or, for a preset that is not built in, delete it after a confirmation.
// The screen loads when shown, on its refresh button, after a save or a deletion, and when live sync
// reports a change of the presets. Its state lives in its `PresetsModel`; each screen starts afresh.
#include "library/PresetsModel.h"

#include <QPointer>
#include <QWidget>

class QPushButton;

namespace parlane {

class AppEnvironment;
class LazyCardList;
class LibraryListPane;
class PresetEditorSheet;
struct PresetDraft;
struct SyncInvalidation;

class PresetsScreen : public QWidget {
    Q_OBJECT

public:
    PresetsScreen(PresetsModel::Services services, QWidget* parent = nullptr);

    // Registers the screen with the library host for the "presets" section.
    static void install(AppEnvironment& environment);

    PresetsModel& model() const { return *m_model; }
    // Reloads when `invalidation` concerns the presets (or everything).
    void syncApplied(const SyncInvalidation& invalidation);

    void openEditor(const PresetDraft& draft);
    void confirmDelete(const Preset& preset);

    // The parts, for tests.
    LibraryListPane* pane() const { return m_pane; }
    LazyCardList* list() const { return m_list; }
    QPushButton* createButton() const { return m_create; }
    PresetEditorSheet* editor() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    void refresh();

    PresetsModel::Services m_services;
    PresetsModel* m_model = nullptr;
    QPushButton* m_create = nullptr;
    LazyCardList* m_list = nullptr;
    LibraryListPane* m_pane = nullptr;
    QPointer<PresetEditorSheet> m_editor;
};

} // namespace parlane
