#pragma once
// PromptsScreen: the library's "Prompts" section: the search field, the refresh and "Nouveau prompt"
// buttons, the tag bar ("Tous" and one chip per tag, the most used first), and the prompts as cards
// (favourites first, then by use and title) in a lazily built list. Using a prompt asks for its
// variables first (the composer's fill sheet) and then hands the text to a new conversation; the row's
// other actions copy, favour, edit (the editor sheet) and delete (after a confirmation). The screen
// loads when shown, on its refresh button, after a save in the editor and when live sync reports a
// change of the prompts. Its state lives in its `PromptsModel`; each screen starts afresh.
#include "library/PromptsModel.h"

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace parlane {

class AppEnvironment;
class EmptyStateView;
class IconButton;
class LazyCardList;
class LibraryListPane;
class PromptEditorSheet;
class PromptFillSheet;
class TagChip;
struct PromptDraft;
struct SyncInvalidation;

class PromptsScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int searchMaximumWidth = 420;

    PromptsScreen(PromptsModel::Services services, QWidget* parent = nullptr);

    // Registers the screen with the library host for the "prompts" section.
    static void install(AppEnvironment& environment);

    PromptsModel& model() const { return *m_model; }
    // Reloads when `invalidation` concerns the prompts (or everything).
    void syncApplied(const SyncInvalidation& invalidation);

    // The parts, for tests.
    QLineEdit* searchField() const { return m_search; }
    IconButton* clearSearchButton() const { return m_clearSearch; }
    QWidget* tagBar() const { return m_tagBar; }
    QList<TagChip*> tagChips() const;
    LibraryListPane* pane() const { return m_pane; }
    LazyCardList* list() const { return m_list; }
    EmptyStateView* noResults() const { return m_noResults; }
    QPushButton* createButton() const { return m_create; }
    PromptEditorSheet* editor() const;
    PromptFillSheet* fillSheet() const;

    // The row actions, as the screen runs them.
    void useOrFill(const Prompt& prompt);
    void openEditor(const PromptDraft& draft);
    void confirmDelete(const Prompt& prompt);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    void rebuildTags();
    void rebuildRows();
    void refresh();

    PromptsModel::Services m_services;
    PromptsModel* m_model = nullptr;
    QLineEdit* m_search = nullptr;
    IconButton* m_clearSearch = nullptr;
    QPushButton* m_create = nullptr;
    QScrollArea* m_tagScroller = nullptr;
    QWidget* m_tagBar = nullptr;
    QHBoxLayout* m_tagRow = nullptr;
    QStackedWidget* m_listStack = nullptr;
    LazyCardList* m_list = nullptr;
    EmptyStateView* m_noResults = nullptr;
    LibraryListPane* m_pane = nullptr;
    QPointer<PromptEditorSheet> m_editor;
    QPointer<PromptFillSheet> m_fill;
    QList<Prompt> m_shown;           // the rows of the list, in order
    std::optional<QString> m_barTag; // the tag selected when the tag bar was built
};

} // namespace parlane
