#pragma once
// The library's "Projets" section: the projects list (270 px) beside the selected project's editor,
// and the new-project sheet. Its state lives as long as one display of the section.
#include "library/ProjectCreateSheet.h"
#include "library/ProjectDetailModel.h"
#include "library/ProjectServices.h"
#include "library/ProjectsModel.h"

#include <QPointer>
#include <QWidget>

class QListView;
class QPushButton;
class QStackedWidget;

namespace parlane {

class AppEnvironment;
class EmptyStateView;
class IconButton;
class LibraryListPane;
class ProjectCreateSheet;
class ProjectDetail;
class ProjectListModel;
class WindowModel;

class ProjectsScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int listWidth = 270;

    ProjectsScreen(ProjectServices services, WindowModel& window, QWidget* parent = nullptr);

    // Registers the screen for the library's "projects" section.
    static void install(AppEnvironment& environment);
    // The services of `environment`: toasts, the save dialog, and the environment as the context
    // that outlives every screen.
    static ProjectServices servicesOf(AppEnvironment& environment);

    ProjectsModel& model() const { return *m_model; }
    QListView* listView() const { return m_list; }
    LibraryListPane* listPane() const { return m_pane; }
    QStackedWidget* detailPane() const { return m_detailPane; }
    // The detail of the selected project, when one shows.
    ProjectDetail* detail() const { return m_detail; }
    IconButton* refreshButton() const { return m_refresh; }
    QPushButton* createButton() const { return m_create; }
    EmptyStateView* chooseView() const { return m_choose; }
    QWidget* createFirstView() const { return m_createFirst; }
    // Opens the new-project sheet (window-modal).
    ProjectCreateSheet* openCreateSheet();
    ProjectCreateSheet* createSheet() const { return m_sheet; }

private:
    QWidget* buildListColumn(QWidget* parent);
    QWidget* buildCreateFirst();
    void showList();
    void showSelection();
    void showDetail();
    ProjectDetailHost detailHost();

    ProjectServices m_services;
    WindowModel& m_window;
    ProjectsModel* m_model;
    ProjectListModel* m_rows = nullptr;
    QListView* m_list = nullptr;
    LibraryListPane* m_pane = nullptr;
    IconButton* m_refresh = nullptr;
    QPushButton* m_create = nullptr;
    QStackedWidget* m_detailPane = nullptr;
    QWidget* m_nothing = nullptr;
    EmptyStateView* m_choose = nullptr;
    QWidget* m_createFirst = nullptr;
    ProjectDetail* m_detail = nullptr;
    QPointer<ProjectCreateSheet> m_sheet;
};

} // namespace parlane
