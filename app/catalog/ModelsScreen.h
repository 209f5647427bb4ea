#pragma once
// ModelsScreen: the model explorer, the library section "models" of a main window. The header above
// a hairline and the main area — "Chargement du catalogue…", "Catalogue vide", no results, or the
// table of the explorer's results — with the comparison tray floating 16 pixels above the bottom
// while models are compared. Owns the window's ExplorerModel and keeps it in step with the catalogue
// store: on every catalogue change the explorer searches the store's full index again and drops
// compared ids the catalogue no longer holds. Carries out every row action through the catalogue
// store and reports it as a toast; starts chats through startConversation and hands compared models
// to the Arena through the window.
//
// Two sheets belong to the model detail and comparison screens, which plug in through
// setDetailSheet and setCompareSheet. Until they do, opening a row and "Tableau comparatif" do
// nothing, and a detail request set on the window (explorerModelId) waits for them.
//
// Main thread only. Action tasks outlive the screen (their toasts still show); the load task (the
// catalogue when empty, then the category rules) ends with it.
#include "api/Call.h"
#include "catalog/ExplorerModel.h"
#include "catalog/ExplorerRow.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QDialog;
class QLabel;
class QStackedWidget;

namespace parlane {

class AppEnvironment;
class CompareTray;
class EmptyStateView;
class ExplorerHeader;
class ExplorerListModel;
class ExplorerTable;
class TextButton;
class WindowModel;

class ModelsScreen : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal trayReveal READ trayReveal WRITE setTrayReveal)

public:
    // The model whose detail sheet is shown.
    struct DetailTarget {
        QString id;
        bool operator==(const DetailTarget&) const = default;
    };
    enum class MainArea { loading, emptyCatalogue, noResults, table };

    // The sheets of the model detail and comparison screens: each builds its window-modal dialog
    // over the screen and returns it; the screen opens it and clears its state when it finishes.
    // The detail sheet reads screen.detail(); the comparison sheet reads comparedModels(), the
    // catalogue's default model, and calls closeComparison() then openArena() for its Arena button.
    using DetailSheet = std::function<QDialog*(ModelsScreen& screen, const QString& modelId)>;
    using CompareSheet = std::function<QDialog*(ModelsScreen& screen)>;
    static void setDetailSheet(DetailSheet sheet);
    static void setCompareSheet(CompareSheet sheet);
    // Registers the screen as the library host's screen of the section "models".
    static void install(AppEnvironment& environment);

    static constexpr int trayBottom = 16;
    static constexpr int footnoteBottomWithTray = 84;
    static constexpr int footnoteBottomWithoutTray = 20;

    ModelsScreen(WindowModel& window, AppEnvironment& environment, QWidget* parent = nullptr);
    ~ModelsScreen() override;

    WindowModel& window() const { return m_window; }
    AppEnvironment& environment() const { return m_environment; }
    ExplorerModel& explorer() const { return *m_explorer; }

    MainArea mainArea() const { return m_mainArea; }
    const std::optional<DetailTarget>& detail() const { return m_detail; }
    bool showCompare() const { return m_showCompare; }
    bool searchFocused() const { return m_searchFocused; }
    // The catalogue's models of the compared ids, in order; ids it does not hold are skipped.
    QList<AIModel> comparedModels() const;

    // Shows the detail sheet of a model (when the detail screen is plugged in); closeDetail clears it.
    void openDetail(const QString& modelId);
    void closeDetail();
    // Shows the comparison sheet (when the comparison screen is plugged in); closeComparison hides it.
    void openComparison();
    void closeComparison();
    // Asks the server to refresh its registry, then reports it: "Registre actualisé" or the error.
    void refreshRegistry();
    // With two compared models or more: hands them to the Arena, in order, and moves the window there.
    // The comparison stays.
    void openArena();
    // A row action on the model with `modelId`, as the row shows it now.
    void perform(const QString& modelId, ExplorerRowAction action);

    ExplorerHeader* header() const { return m_header; }
    ExplorerTable* table() const { return m_table; }
    ExplorerListModel& rows() const { return *m_rows; }
    CompareTray* tray() const { return m_tray; }
    EmptyStateView* noResultsView() const { return m_noResults; }
    TextButton* clearSearchButton() const { return m_clearSearch; }

    qreal trayReveal() const { return m_trayReveal; }
    void setTrayReveal(qreal reveal);

signals:
    void mainAreaChanged();
    void detailChanged();
    void showCompareChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildLoadingPage();
    QWidget* buildNoResultsPage();
    void syncCatalogue();
    void takeDetailRequest();
    void startLoad();
    void loadCategoryRules();
    void updateMainArea();
    void updateRows();
    void updateTray();
    void placeTray();
    void fitTray();
    QRect trayGeometry(qreal reveal) const;
    void presentDetail();
    void presentComparison();

    WindowModel& m_window;
    AppEnvironment& m_environment;
    ExplorerModel* m_explorer;
    ExplorerListModel* m_rows;
    ExplorerHeader* m_header = nullptr;
    QStackedWidget* m_main = nullptr;
    QWidget* m_loading = nullptr;
    EmptyStateView* m_emptyCatalogue = nullptr;
    QWidget* m_noResultsPage = nullptr;
    EmptyStateView* m_noResults = nullptr;
    TextButton* m_clearSearch = nullptr;
    ExplorerTable* m_table = nullptr;
    CompareTray* m_tray = nullptr;

    MainArea m_mainArea = MainArea::loading;
    std::optional<DetailTarget> m_detail;
    bool m_showCompare = false;
    bool m_searchFocused = false;
    qreal m_trayReveal = 0;
    QPointer<QDialog> m_detailSheet;
    QPointer<QDialog> m_compareSheet;
    Call m_rulesCall;
};

} // namespace parlane
