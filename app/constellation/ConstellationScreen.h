#pragma once
// ConstellationScreen: the library's constellation section. A header (title, a summary of the graph,
// "Actualisation…" while loading, the project and size pickers, a refresh button), an error banner
// after a failed load, then the graph (the canvas over its legend in one panel, the list beside it),
// or the empty state, or the waiting text. It owns its view model: leaving the section and coming
// back starts afresh. It loads when it comes on screen without a graph (after the catalogue when the
// project picker has nothing yet), when a picker changes, on refresh and on retry; the view model's
// tickets let the latest load win. Opening a conversation from the canvas or the list changes the
// window's destination to that chat, from the event loop, since that replaces this screen.
#include "design/ModelBadge.h"
#include "models/Constellation.h"

#include <QList>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace parlane {

class APIClient;
class AppEnvironment;
class Banner;
class CatalogStore;
class ConstellationCanvas;
class ConstellationLegend;
class ConstellationSidebar;
class ConstellationViewModel;
class ElidedLabel;
class EmptyStateView;
class IconButton;
class WindowModel;

class ConstellationScreen : public QWidget {
    Q_OBJECT

public:
    // What fills the screen under the header.
    enum class Content { graph, empty, waiting, nothing };

    // `window`, `api` and `catalog` must outlive the screen.
    ConstellationScreen(WindowModel& window, APIClient& api, CatalogStore& catalog,
                        QWidget* parent = nullptr);
    ~ConstellationScreen() override;

    // Makes the library host build this screen, over `environment`'s client and catalogue, for the
    // constellation section.
    static void install(AppEnvironment& environment);

    ConstellationViewModel& model() const { return *m_model; }
    // Shows conversation `id` in the window, in place of this screen.
    void open(const QString& id);
    // Starts a load with the current limit and project.
    void reload();

    // ---- the rules ----
    // The summary under the title: an introduction without a graph, else its counts
    // ("5 conversations · 6 liens — bifurcations, projets et proximité de sujet. Double-clic pour ouvrir.").
    static QString subtitle(const std::optional<Constellation>& graph);
    static Content contentFor(const std::optional<Constellation>& graph, const std::optional<QString>& error);
    // The empty state's message, for a chosen project or for all of them.
    static QString emptyMessage(bool projectChosen);
    // The size picker's choices and their labels ("160 plus récentes").
    static const QList<qint64>& limitChoices();
    static QString limitLabel(qint64 limit);

    // ---- the parts, for tests ----
    Content content() const;
    ElidedLabel* subtitleLabel() const { return m_subtitle; }
    QLabel* refreshingLabel() const { return m_refreshing; }
    QComboBox* projectPicker() const { return m_project; }
    QComboBox* limitPicker() const { return m_limit; }
    IconButton* refreshButton() const { return m_refresh; }
    // Null while no load has failed.
    Banner* banner() const { return m_banner; }
    ConstellationCanvas* canvas() const { return m_canvas; }
    ConstellationLegend* legend() const { return m_legend; }
    ConstellationSidebar* sidebar() const { return m_sidebar; }
    EmptyStateView* emptyState() const { return m_empty; }
    QLabel* waitingLabel() const { return m_waiting; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildGraphPage(const ModelBadge::IdentityLookup& lookup);
    void start();
    void loadIfEmpty();
    void rebuildProjectPicker();
    void showLimit();
    void refreshHeader();
    void refreshBanner();
    void refreshContent();

    WindowModel& m_window;
    APIClient& m_api;
    CatalogStore& m_catalog;
    ConstellationViewModel* m_model;
    // Bumped when the screen leaves the display: a start still waiting for the catalogue gives up.
    quint64 m_startTicket = 0;

    QVBoxLayout* m_column = nullptr;
    ElidedLabel* m_subtitle = nullptr;
    QLabel* m_refreshing = nullptr;
    QComboBox* m_project = nullptr;
    QComboBox* m_limit = nullptr;
    IconButton* m_refresh = nullptr;
    Banner* m_banner = nullptr;
    QStackedWidget* m_pages = nullptr;
    ConstellationCanvas* m_canvas = nullptr;
    ConstellationLegend* m_legend = nullptr;
    ConstellationSidebar* m_sidebar = nullptr;
    EmptyStateView* m_empty = nullptr;
    QLabel* m_waiting = nullptr;
    QWidget* m_nothing = nullptr;
    QWidget* m_graphPage = nullptr;
};

} // namespace parlane
