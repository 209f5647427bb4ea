/*
 * Shows the project list beside a stacked pane holding either the selected project's editor or a
 * placeholder page. ProjectsModel owns the state and the widgets follow it: a list change runs
 * showList(), then showSelection(), then showDetail(), while a selection change enters at
 * showSelection(). In the other direction, a row becoming current only passes its id to the model.
 * The editor and the create sheet report back through callbacks that check whether the model still
 * exists.
 */
#include "library/ProjectsScreen.h"

#include "api/DownloadedFile.h"
#include "chat/SaveData.h"
#include "design/DesignTokens.h"
#include "design/EmptyStateView.h"
#include "design/FormControls.h"
#include "design/Hairline.h"
#include "design/IconButton.h"
#include "design/IconTable.h"
#include "design/ToastCenter.h"
#include "design/TokenPalette.h"
#include "library/LibraryListPane.h"
#include "library/ProjectCreateSheet.h"
#include "library/ProjectDetail.h"
#include "library/ProjectListModel.h"
#include "library/ProjectRowDelegate.h"
#include "services/AppEnvironment.h"
#include "services/LibraryScreen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace parlane {

// The model is built from m_services, so m_services has to stay declared before m_model in the
// class. The list column, the pane and its three pages must all exist before the first showList(),
// which touches each of these parts.
ProjectsScreen::ProjectsScreen(ProjectServices services, WindowModel& window, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_window(window)
    , m_model(new ProjectsModel(m_services, this)) {
    // The list and the detail side by side; a screen narrower than both at their least widths
    // scrolls sideways.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("projects-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Created without a parent because setWidget() below hands it to the scroll area, which then
    // owns it.
    auto* content = new QWidget;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildListColumn(content));
    auto* divider = new Hairline(Qt::Vertical, 1, content);
    // Lifts any height limit so that, with the expanding policy, the line runs the full height of
    // the row.
    divider->setMaximumHeight(QWIDGETSIZE_MAX);
    divider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    row->addWidget(divider);

    m_detailPane = new QStackedWidget(content);
    m_detailPane->setObjectName(QStringLiteral("project-detail-pane"));
    // A blank page. It is added first, and a stacked widget makes its first page current, so
    // nothing shows in the pane until the model's state is known.
    m_nothing = new QWidget(m_detailPane);
    m_choose =
        new EmptyStateView(QStringLiteral("folder"), QStringLiteral("Choisis un projet"),
                           QStringLiteral("Sélectionne un projet dans la liste pour voir ses conversations, "
                                          "ses fichiers et ses instructions."),
                           m_detailPane);
    m_createFirst = buildCreateFirst();
    m_detailPane->addWidget(m_nothing);
    m_detailPane->addWidget(m_choose);
    m_detailPane->addWidget(m_createFirst);
    row->addWidget(m_detailPane, 1);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false); // setWidget turns it on: the screen's background shows through

    // The signals are connected and the current state is shown before load() starts, so a change
    // that load() reports at once is not missed.
    connect(m_model, &ProjectsModel::listChanged, this, &ProjectsScreen::showList);
    connect(m_model, &ProjectsModel::selectionChanged, this, &ProjectsScreen::showSelection);
    showList();
    m_model->load();
}

// The factory is kept beyond this call, so it holds a guarded pointer to the environment. If the
// environment is gone when a screen is requested, the factory returns null instead of building
// one.
void ProjectsScreen::install(AppEnvironment& environment) {
    QPointer<AppEnvironment> guard(&environment);
    LibraryScreen::setScreenFactory(LibrarySection::projects,
                                    [guard](WindowModel& window, QWidget* parent) -> QWidget* {
                                        if (!guard) {
                                            return nullptr;
                                        }
                                        return new ProjectsScreen(servicesOf(*guard), window, parent);
                                    });
}

// Both callbacks capture a plain pointer to the toast centre, so they must not be called once it
// has been destroyed. They do not refer to the screen, which lets an action finish and report
// after the screen has closed.
ProjectServices ProjectsScreen::servicesOf(AppEnvironment& environment) {
    ToastCenter* toasts = &environment.toasts();
    return ProjectServices{environment.api(),
                           environment.catalog(),
                           environment.conversations(),
                           &environment,
                           [toasts](const QString& text, bool isError) { toasts->show(text, isError); },
                           [toasts](const DownloadedFile& file, const QString& name, const QString& mime) {
                               saveDownload(file, name, mime, toastReport(*toasts));
                           }};
}

// Builds the fixed-width left column and sets m_refresh, m_create, m_rows, m_list and m_pane. It
// runs inside the constructor after m_model is created, but before the detail pane exists, so
// nothing here may use m_detailPane.
QWidget* ProjectsScreen::buildListColumn(QWidget* parent) {
    auto* column = new QWidget(parent);
    column->setFixedWidth(listWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget(column);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(12, 10, 12, 10);
    auto* title = new QLabel(QStringLiteral("Projets"), header);
    title->setFont(DesignTokens::font(FontRole::headline));
    headerRow->addWidget(title);
    headerRow->addStretch(1);
    m_refresh = new IconButton(
        QStringLiteral("arrow.clockwise"), QStringLiteral("Actualiser les projets"), IconButton::Role::none,
        [this] { m_model->load(); }, header);
    m_refresh->setObjectName(QStringLiteral("projects-refresh"));
    headerRow->addWidget(m_refresh);
    m_create = new QPushButton(QStringLiteral("Nouveau"), header);
    // The icon's colour is baked into its pixmap, so the pixmap is made inside the callback given
    // to the palette helper, where it can be made again with the current colour.
    TokenPalette::follow(m_create, [this] {
        m_create->setIcon(QIcon(IconTable::pixmap(QStringLiteral("plus"), 14,
                                                  DesignTokens::shared().color(ColorRole::text2), 2.0)));
    });
    m_create->setObjectName(QStringLiteral("project-create"));
    m_create->setToolTip(QStringLiteral("Créer un projet"));
    FormControls::styleSecondaryButton(m_create, 26);
    connect(m_create, &QPushButton::clicked, this, &ProjectsScreen::openCreateSheet);
    headerRow->addWidget(m_create);
    layout->addWidget(header);
    layout->addWidget(new Hairline(column));

    // A view takes ownership of neither its model nor its delegate, so the model is given the
    // screen as its parent and the delegate the list.
    m_rows = new ProjectListModel(this);
    m_list = new QListView;
    m_list->setModel(m_rows);
    m_list->setItemDelegate(new ProjectRowDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    // A widget without mouse tracking gets move events only while a button is pressed. The
    // delegate paints a hover fill, so the list has to follow the free pointer.
    m_list->setMouseTracking(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Row heights differ: a description adds up to two lines. With uniform sizes the view would
    // measure one row and use that height for the others.
    m_list->setUniformItemSizes(false);
    m_list->setAccessibleName(QStringLiteral("Projets"));
    m_list->viewport()->setAutoFillBackground(false);
    // setModel() installs a new selection model, so this connection has to come after it.
    // Listening to the current index covers the keyboard as well as the mouse. The id is passed on
    // rather than the row, since a reload can move a project to another row. An invalid index is
    // ignored, so clearing the list's selection sends nothing to the model.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) {
                    m_model->select(current.data(ProjectListModel::IdRole).toString());
                }
            });
    auto* empty =
        new EmptyStateView(QStringLiteral("folder"), QStringLiteral("Aucun projet"),
                           QStringLiteral("Un projet regroupe des conversations, des fichiers et des "
                                          "instructions communes."));
    m_pane = new LibraryListPane(m_list, empty, QStringLiteral("Projets indisponibles"), column);
    m_pane->setObjectName(QStringLiteral("projects-list"));
    layout->addWidget(m_pane, 1);
    return column;
}

// Builds the page for a user without projects. m_detailPane must already exist, because it is the
// page's parent.
QWidget* ProjectsScreen::buildCreateFirst() {
    auto* page = new QWidget(m_detailPane);
    auto* column = new QVBoxLayout(page);
    column->setSpacing(12);
    column->addStretch(1);
    auto* empty =
        new EmptyStateView(QStringLiteral("folder.badge.plus"), QStringLiteral("Crée ton premier projet"),
                           QStringLiteral("Les instructions d'un projet s'appliquent à toutes ses "
                                          "conversations."),
                           page);
    // The height limit keeps the text and the button close together, and the equal stretches above
    // and below centre them as a group.
    empty->setMaximumHeight(220);
    column->addWidget(empty);
    auto* button = new QPushButton(QStringLiteral("Nouveau projet"), page);
    button->setObjectName(QStringLiteral("project-create-first"));
    FormControls::stylePrimaryButton(button, 30);
    connect(button, &QPushButton::clicked, this, &ProjectsScreen::openCreateSheet);
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

// The rows are replaced first because showSelection() looks up the selected id among them. With
// the old rows a newly created project would not be found.
void ProjectsScreen::showList() {
    m_rows->setProjects(m_model->projects());
    m_pane->setDisplay(LibraryListPane::Display(m_model->list().display()));
    showSelection();
}

// Brings the list's current row in line with the model, then updates the detail. The row is -1
// both when nothing is selected and when the selected id is not in the list.
void ProjectsScreen::showSelection() {
    const std::optional<QString> selection = m_model->selection();
    const int row = selection ? m_rows->rowOf(*selection) : -1;
    const QModelIndex current = m_list->selectionModel()->currentIndex();
    // Setting the index only when it differs keeps this from looping: the change makes the list
    // call select() with the id that is already selected, and a further pass finds the rows equal.
    // If nothing is current, row() is -1, which differs from any valid row, so the index is set.
    if (row >= 0 && current.row() != row) {
        m_list->selectionModel()->setCurrentIndex(m_rows->index(row), QItemSelectionModel::ClearAndSelect);
    } else if (row < 0 && current.isValid()) {
        // clear() drops the current index as well as the highlight. The resulting signal carries
        // an invalid index, which the list's handler ignores.
        m_list->selectionModel()->clear();
    }
    showDetail();
}

// Decides between updating the open editor, replacing it and showing a placeholder.
void ProjectsScreen::showDetail() {
    const std::optional<Project> selected = m_model->selectedProject();
    // When the id is unchanged, the existing editor receives the fresh project instead of being
    // rebuilt, so a reload of the list does not close what the user is working in.
    if (selected && m_detail && m_detail->model().project().id == selected->id) {
        m_detail->setProject(*selected);
        return;
    }
    if (m_detail) {
        // Another project, or none: the old editor and its unsaved edits go.
        m_detailPane->removeWidget(m_detail);
        m_detail->hide();
        // Deletion is deferred because this can run from a callback that the editor itself
        // started, such as a delete report. The pointer is cleared at once, so the next call does
        // not compare against an editor that is going away.
        m_detail->deleteLater();
        m_detail = nullptr;
    }
    if (selected) {
        m_detail = new ProjectDetail(*selected, m_services, detailHost(), &m_window, m_detailPane);
        m_detailPane->addWidget(m_detail);
        m_detailPane->setCurrentWidget(m_detail);
        return;
    }
    // Reached only without a selected project.
    switch (m_model->detailDisplay()) {
    case ProjectsModel::DetailDisplay::chooseProject:
        m_detailPane->setCurrentWidget(m_choose);
        break;
    case ProjectsModel::DetailDisplay::createFirst:
        m_detailPane->setCurrentWidget(m_createFirst);
        break;
    // The model may still answer detail although no project could be found for it, and then the
    // blank page is shown.
    case ProjectsModel::DetailDisplay::detail:
    case ProjectsModel::DetailDisplay::nothing:
        m_detailPane->setCurrentWidget(m_nothing);
        break;
    }
}

// Each callback runs finished exactly once or hands it to the model, so the editor's action is not
// left waiting. The guarded pointer becomes null together with the screen, because the model is
// the screen's child.
ProjectDetailHost ProjectsScreen::detailHost() {
    // The detail's actions outlive it and may outlive this screen: without a screen, a report is
    // simply done.
    QPointer<ProjectsModel> model(m_model);
    ProjectDetailHost host;
    host.onSaved = [model](const Project& saved, ProjectDetailHost::Finished finished) {
        model ? model->onSaved(saved, std::move(finished)) : finished();
    };
    host.onDeleted = [model](ProjectDetailHost::Finished finished) {
        model ? model->onDeleted(std::move(finished)) : finished();
    };
    host.onCountsChanged = [model](ProjectDetailHost::Finished finished) {
        model ? model->onCountsChanged(std::move(finished)) : finished();
    };
    return host;
}

// Both create buttons lead here. While a sheet object exists it is raised and returned, so a
// second sheet is not stacked on the first. m_sheet is a guarded pointer and turns null once the
// sheet is destroyed, after which a new one is built.
ProjectCreateSheet* ProjectsScreen::openCreateSheet() {
    if (m_sheet) {
        m_sheet->raise();
        return m_sheet;
    }
    QPointer<ProjectsModel> model(m_model);
    m_sheet = new ProjectCreateSheet(
        m_services,
        [model](const Project& created, ProjectDetailHost::Finished finished) {
            model ? model->onCreated(created, std::move(finished)) : finished();
        },
        this);
    // open() returns at once instead of blocking, so the caller gets the sheet while it is still
    // showing.
    m_sheet->open();
    return m_sheet;
}

} // namespace parlane
