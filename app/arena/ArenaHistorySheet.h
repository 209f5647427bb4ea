#pragma once
// ArenaHistorySheet: the Arena's past comparisons, in a window-modal sheet of 520 × 540 px: a header
// (title, refresh, "Fermer"), an error banner with "Réessayer" after a failed load, and the rows, or
// "Chargement…" while there is nothing to list yet, or the empty state. A click on a row closes the
// sheet, then opens that comparison in the screen (a failure shows in the screen's error notice).
// During a run every row is disabled and a note says why. The sheet only shows the view model's
// history: the screen's history button loads it as it opens the sheet. Main thread only.
#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace parlane {

class ArenaHistoryRow;
class ArenaViewModel;
class Banner;
class CatalogStore;
class EmptyStateView;
class IconButton;
class TokenLabel;

class ArenaHistorySheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 520;
    static constexpr int sheetHeight = 540;

    ArenaHistorySheet(ArenaViewModel& model, CatalogStore& catalog, QWidget* parent = nullptr);

    // Shows a new sheet over `parent`'s window, modal to it; the sheet deletes itself once closed.
    static ArenaHistorySheet* present(ArenaViewModel& model, CatalogStore& catalog, QWidget* parent);

    // The refresh action: loads the history again.
    void reload();
    // A row's action: closes the sheet, then opens the comparison.
    void openComparison(const QString& comparisonId);

    // What the body shows.
    enum class Body { rows, loading, nothing, empty };
    Body body() const;

    // The parts, for tests.
    QList<ArenaHistoryRow*> rows() const { return m_rows; }
    IconButton* refreshButton() const { return m_refresh; }
    QPushButton* closeButton() const { return m_close; }
    // Null while the last load did not fail.
    Banner* errorBanner() const { return m_banner; }
    TokenLabel* runningNote() const { return m_runningNote; }
    EmptyStateView* emptyState() const { return m_empty; }

private:
    QWidget* buildHeader();
    QWidget* buildList();
    void rebuildRows();
    void refreshState();
    void refreshError();
    void refreshCurrent();

    ArenaViewModel& m_model;
    CatalogStore& m_catalog;
    QVBoxLayout* m_layout = nullptr;
    IconButton* m_refresh = nullptr;
    QPushButton* m_close = nullptr;
    QWidget* m_bannerBox = nullptr;
    Banner* m_banner = nullptr;
    QStackedWidget* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QList<ArenaHistoryRow*> m_rows;
    TokenLabel* m_runningNote = nullptr;
    QLabel* m_loading = nullptr;
    QWidget* m_nothing = nullptr;
    EmptyStateView* m_empty = nullptr;
};

} // namespace parlane
