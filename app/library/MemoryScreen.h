#pragma once
// MemoryScreen: the library screen "Mémoire": a search field (searched on the server), the export menu,
// "Ajouter" and the refresh button; the state filter (a segmented control with the counts, filtering
// here, never reloading); then the progress indicator until the first load ends, "Mémoire inaccessible"
// with "Réessayer" after a failed load that left nothing, the memories grouped by state ("<title> · n",
// then "Autres · n" under "Tous") in a lazily built list of `MemoryRow`s, or the empty state. It hosts
// the editor sheet and the deletion's confirmation. Its state lives in its `MemoryViewModel`; the
// library host builds the screen anew each time the section shows.
#include "library/MemoryViewModel.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace parlane {

class AppEnvironment;
class EmptyStateView;
class IconButton;
class LazyCardList;
class MemoryEditorSheet;
class MemoryRow;
class SegmentedControl;

class MemoryScreen : public QWidget {
    Q_OBJECT

public:
    enum class Content { loading, error, list, empty };

    // Registers the screen for the library section "memory".
    static void install(AppEnvironment& environment);

    explicit MemoryScreen(MemoryViewModel::Services services, QWidget* parent = nullptr);
    ~MemoryScreen() override;

    MemoryViewModel& model() const { return *m_model; }
    Content content() const;

    // The parts, for tests.
    QLineEdit* searchField() const { return m_search; }
    IconButton* clearSearchButton() const { return m_clearSearch; }
    QToolButton* exportButton() const { return m_export; }
    QPushButton* addButton() const { return m_add; }
    IconButton* refreshButton() const { return m_refresh; }
    SegmentedControl* filterControl() const { return m_filter; }
    LazyCardList* list() const { return m_list; }
    EmptyStateView* errorView() const { return m_error; }
    QPushButton* retryButton() const { return m_retry; }
    EmptyStateView* emptyView() const { return m_empty; }
    MemoryEditorSheet* editor() const;
    QMessageBox* confirmation() const;
    // The headings of the list's sections, in order.
    QStringList sectionHeadings() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // One entry of the list: a section heading, or a memory (its place in `m_shown`).
    struct Entry {
        QString heading;
        qsizetype memory = -1;
    };

    QWidget* buildHeader();
    QWidget* buildContent();
    void updateContent();
    void updateSegments();
    void rebuildRows();
    QWidget* makeEntry(qsizetype index, QWidget* parent);
    // Keeps a row the list let go, hidden, for its memory's id (the oldest go past a bound).
    bool keepRow(QWidget* card);
    void showEditor();
    void showConfirmation();

    MemoryViewModel* m_model;
    QLineEdit* m_search = nullptr;
    IconButton* m_clearSearch = nullptr;
    QToolButton* m_export = nullptr;
    QPushButton* m_add = nullptr;
    IconButton* m_refresh = nullptr;
    SegmentedControl* m_filter = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_errorPage = nullptr;
    EmptyStateView* m_error = nullptr;
    QPushButton* m_retry = nullptr;
    LazyCardList* m_list = nullptr;
    EmptyStateView* m_empty = nullptr;
    QList<Memory> m_shown;
    QList<Entry> m_entries;
    // Rows the list let go, by memory id, oldest first: a filter switched back shows them again
    // instead of building and laying their text out anew.
    QHash<QString, QPointer<MemoryRow>> m_keptRows;
    QStringList m_keptOrder;
    QPointer<MemoryEditorSheet> m_editor;
    QPointer<QMessageBox> m_confirmation;
    bool m_started = false;
};

} // namespace parlane
