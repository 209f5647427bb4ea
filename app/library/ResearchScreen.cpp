/*
 * Builds the left-hand runs column of the research screen and runs the screen's life cycle:
 * construction, showing, hiding, the row menu and the deletion prompt. Control goes round in one
 * direction: a click or menu entry calls the view model, the model's signals call the update
 * functions, and these read the model again and redraw the widgets. The constructor has to build
 * both columns before it connects and updates, because those steps use the widgets without null
 * checks. It asks for no loading itself; that starts in appear(), once the screen is shown and the
 * catalogue is loaded.
 */
#include "library/ResearchScreen.h"

#include "catalog/CatalogStore.h"
#include "design/ActivityIndicator.h"
#include "design/Banner.h"
#include "design/DesignTokens.h"
#include "design/EmptyStateView.h"
#include "design/Hairline.h"
#include "design/IconButton.h"
#include "design/PlainText.h"
#include "design/TokenLabel.h"
#include "design/WidgetVisibility.h"
#include "library/DeleteConfirmation.h"
#include "library/ResearchRunListModel.h"
#include "library/ResearchRunRow.h"
#include "library/ResearchViewModel.h"
#include "services/AppEnvironment.h"
#include "services/LibraryScreen.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QVBoxLayout>

namespace parlane {

namespace {

constexpr qreal kRunsBackgroundOpacity = 0.5;

// The runs column on the window background one level down, at half strength.
class RunsColumn : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The colour is read on each paint, so a changed token shows at the next repaint without
    // anything being stored here.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QColor fill = DesignTokens::shared().color(ColorRole::bgElev);
        fill.setAlphaF(kRunsBackgroundOpacity);
        painter.fillRect(rect(), fill);
    }
};

} // namespace

// The factory keeps the address of `environment`, which must therefore outlive each later call of
// the factory.
void ResearchScreen::install(AppEnvironment& environment) {
    AppEnvironment* shared = &environment;
    LibraryScreen::setScreenFactory(LibrarySection::research, [shared](WindowModel&, QWidget* parent) {
        return new ResearchScreen(*shared, parent);
    });
}

// The view model is a child of the screen and is destroyed with it. Signals only report later
// changes, so the update calls at the end draw the model's present state once.
ResearchScreen::ResearchScreen(AppEnvironment& environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_model(new ResearchViewModel(ResearchViewModel::Services::of(environment), this)) {
    setObjectName(QStringLiteral("research-screen"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildRunsColumn());
    row->addWidget(new Hairline(Qt::Vertical, 1, this));
    row->addWidget(buildDetailColumn(), 1);
    connectModel();
    connectForm();
    connectActions();
    // New catalogue data can change both the models offered in the form and the names shown in the
    // rows, so both are brought up to date.
    connect(&m_environment.catalog(), &CatalogStore::catalogChanged, this, [this] {
        updateModelOptions();
        m_rows->refreshNames();
    });
    updateModelOptions();
    updateForm();
    updateRuns();
    updateNotices();
    updateRunArea();
}

ResearchScreen::~ResearchScreen() = default;

QWidget* ResearchScreen::buildRunsColumn() {
    auto* column = new RunsColumn(this);
    column->setObjectName(QStringLiteral("research-runs"));
    column->setFixedWidth(runsColumnWidth);
    // Kept as a member because updateRunsError() later inserts its banner by position: the header
    // layout is item 0 and the hairline below it is item 1.
    m_runsColumn = new QVBoxLayout(column);
    m_runsColumn->setContentsMargins(0, 0, 0, 0);
    m_runsColumn->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 10, 12, 10);
    header->setSpacing(8);
    auto* title = new TokenLabel(ColorRole::text, DesignTokens::font(FontRole::headline), column);
    title->setText(QStringLiteral("Recherches"));
    header->addWidget(title);
    header->addStretch(1);
    m_runsSpinner = new ActivityIndicator(14, column);
    header->addWidget(m_runsSpinner, 0, Qt::AlignVCenter);
    auto* refresh = new IconButton(
        QStringLiteral("arrow.clockwise"), QStringLiteral("Actualiser la liste"), IconButton::Role::none,
        [this] { m_model->loadRuns(); }, column);
    refresh->setObjectName(QStringLiteral("research-refresh"));
    header->addWidget(refresh, 0, Qt::AlignVCenter);
    m_runsColumn->addLayout(header);
    m_runsColumn->addWidget(new Hairline(column));

    m_listPage = new QWidget(column);
    auto* listColumn = new QVBoxLayout(m_listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    // The rows get a lookup function instead of fixed names, so a name always comes from the
    // current catalogue when it is asked for.
    m_rows = new ResearchRunListModel(
        [this](const QString& modelId) { return m_environment.catalog().displayName(modelId); }, this);
    m_list = new QListView(m_listPage);
    m_list->setObjectName(QStringLiteral("research-run-list"));
    m_list->setModel(m_rows);
    m_list->setItemDelegate(new ResearchRunRow(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    // Qt's own selection is off: the highlighted row is the model's selectedId(), handed over by
    // updateRuns(). A click therefore doesn't mark a row by itself.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows may differ in height; with uniform sizes Qt would take one item's size for the whole
    // list.
    m_list->setUniformItemSizes(false);
    m_list->setMouseTracking(true);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The viewport, the list and the style sheet all have to leave the background unpainted, or
    // the half-strength fill of RunsColumn would be hidden behind the list.
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_list->setAccessibleName(QStringLiteral("Recherches"));
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        openRun(index.data(ResearchRunListModel::IdRole).toString());
    });
    // `activated` adds opening from the keyboard, which `clicked` does not report.
    connect(m_list, &QListView::activated, this, [this](const QModelIndex& index) {
        openRun(index.data(ResearchRunListModel::IdRole).toString());
    });
    connect(m_list, &QWidget::customContextMenuRequested, this, &ResearchScreen::showRunMenu);
    listColumn->addWidget(m_list, 1);
    m_followedNote = new TokenLabel(ColorRole::text2, DesignTokens::font(FontRole::caption2), m_listPage);
    m_followedNote->setObjectName(QStringLiteral("research-followed-note"));
    m_followedNote->setText(QStringLiteral(
        "Une recherche est suivie en direct\u00A0: arrête de la suivre pour en ouvrir une autre."));
    m_followedNote->setWordWrap(true);
    m_followedNote->setContentsMargins(8, 8, 8, 8);
    listColumn->addWidget(m_followedNote);
    // This page and the three added below share the same stretch, and updateRuns() shows exactly
    // one of them, so the visible one fills the column under the header.
    m_runsColumn->addWidget(m_listPage, 1);

    m_runsLoading = new QWidget(column);
    auto* loading = new QVBoxLayout(m_runsLoading);
    loading->addStretch(1);
    loading->addWidget(new ActivityIndicator(20, m_runsLoading), 0, Qt::AlignHCenter);
    auto* loadingText =
        new TokenLabel(ColorRole::text2, DesignTokens::font(FontRole::callout), m_runsLoading);
    loadingText->setText(QStringLiteral("Chargement…"));
    loading->addWidget(loadingText, 0, Qt::AlignHCenter);
    loading->addStretch(1);
    m_runsColumn->addWidget(m_runsLoading, 1);

    // A blank page for a failed load with no rows. It takes up the free height, so that the header
    // and the error banner stay at the top.
    m_runsNothing = new QWidget(column);
    m_runsColumn->addWidget(m_runsNothing, 1);
    m_runsEmpty =
        new EmptyStateView(QStringLiteral("doc.text.magnifyingglass"), QStringLiteral("Aucune recherche"),
                           QStringLiteral("Tes rapports apparaîtront ici."), column);
    m_runsEmpty->setObjectName(QStringLiteral("research-runs-empty"));
    m_runsColumn->addWidget(m_runsEmpty, 1);
    return column;
}

// The order of the tests is the rule. Existing rows win, so refreshing a list of 3 runs keeps them
// on screen while the header spinner turns. With no rows, a load under way comes next; after that
// an error gives the blank page, since the banner already tells what happened, and no error gives
// the "Aucune recherche" page.
ResearchScreen::RunsContent ResearchScreen::runsContent() const {
    if (!m_model->runs().isEmpty()) {
        return RunsContent::list;
    }
    if (m_model->runsLoading()) {
        return RunsContent::loading;
    }
    return m_model->runsError() ? RunsContent::nothing : RunsContent::empty;
}

void ResearchScreen::updateRuns() {
    m_rows->setRuns(m_model->runs());
    m_rows->setSelectedId(m_model->selectedId());
    // Rows are disabled while a run is followed, matching the check in openRun().
    m_rows->setRowsEnabled(!m_model->running());
    setShown(m_runsSpinner, m_model->runsLoading());
    const RunsContent content = runsContent();
    setShown(m_listPage, content == RunsContent::list);
    setShown(m_runsLoading, content == RunsContent::loading);
    setShown(m_runsNothing, content == RunsContent::nothing);
    setShown(m_runsEmpty, content == RunsContent::empty);
    // The note sits inside m_listPage, so it is visible only when the list is shown as well.
    setShown(m_followedNote, m_model->running());
}

// Keeps the banner when the text is unchanged, and otherwise removes the old one before making a
// new one. "A" then "A" leaves it alone, "A" then "B" replaces it, and "A" then no error just
// removes it.
void ResearchScreen::updateRunsError() {
    const std::optional<QString>& error = m_model->runsError();
    if (m_runsError && error && m_runsError->text() == *error) {
        return;
    }
    if (m_runsError) {
        // The padding that holds the banner goes with it.
        QWidget* holder = m_runsError->parentWidget();
        // Hidden at once so that its space closes up, but deleted later: the banner's own
        // "Réessayer" button may still be running its handler when this is reached.
        holder->hide();
        holder->deleteLater();
        m_runsError = nullptr;
    }
    if (error) {
        m_runsError = new Banner(Banner::Kind::error, *error, QStringLiteral("Réessayer"),
                                 [this] { m_model->loadRuns(); });
        m_runsError->setObjectName(QStringLiteral("research-runs-error"));
        auto* padded = new QWidget;
        auto* inset = new QVBoxLayout(padded);
        inset->setContentsMargins(8, 8, 8, 8);
        inset->addWidget(m_runsError);
        // Position 2 is just below the header and its hairline, above the pages. The layout gives
        // the holder its parent.
        m_runsColumn->insertWidget(2, padded);
    }
    // Whether there is an error decides between the blank page and the empty page, so the content
    // is chosen again.
    updateRuns();
}

// The check is repeated here because a menu opened earlier can still trigger this after a run has
// begun to be followed.
void ResearchScreen::openRun(const QString& id) {
    if (id.isEmpty() || m_model->running()) {
        return;
    }
    m_model->loadDetail(id, true);
}

// An unknown id gives an empty list. A run with `live` set cannot be deleted, nor can the selected
// run while one is followed, even if its copy in the list has no `live`. For a live run with
// nothing followed the result is "Ouvrir", "-Supprimer…"; for the selected run while following,
// both titles carry the "-".
QStringList ResearchScreen::menuTitles(const QString& runId) const {
    const int row = m_rows->rowOf(runId);
    if (row < 0) {
        return {};
    }
    const ResearchRun& run = m_rows->runs().at(row);
    const bool running = m_model->running();
    const bool deletable = !run.live && !(running && m_model->selectedId() == run.id);
    return {(running ? QStringLiteral("-") : QString()) + QStringLiteral("Ouvrir"),
            (deletable ? QString() : QStringLiteral("-")) + QStringLiteral("Supprimer…")};
}

void ResearchScreen::showRunMenu(const QPoint& position) {
    const QModelIndex index = m_list->indexAt(position);
    if (!index.isValid()) {
        return;
    }
    // Copied, because popup() returns at once and the list may be refilled while the menu is open.
    // The two actions below capture their own copies for the same reason.
    const ResearchRun run = index.data(ResearchRunListModel::RunRole).value<ResearchRun>();
    const QStringList titles = menuTitles(run.id);
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* open = menu->addAction(QStringLiteral("Ouvrir"));
    // The enabled states come from menuTitles(), so the rules are written in one place.
    open->setEnabled(!titles.value(0).startsWith(u'-'));
    connect(open, &QAction::triggered, this, [this, id = run.id] { openRun(id); });
    QAction* remove = menu->addAction(QStringLiteral("Supprimer…"));
    remove->setEnabled(!titles.value(1).startsWith(u'-'));
    connect(remove, &QAction::triggered, this, [this, run] { confirmDeletion(run); });
    // Qt gives the position of a scroll area's context menu in viewport coordinates, so indexAt()
    // takes it as it is and the mapping starts from the viewport.
    menu->popup(m_list->viewport()->mapToGlobal(position));
}

// The callback holds its own copy of the run, since `run` may refer to the model's detail, which
// can change while the box is open. The QPointer turns a confirmation into a no-op once the screen
// is gone.
void ResearchScreen::confirmDeletion(const ResearchRun& run) {
    m_pendingDelete = run;
    QPointer<ResearchScreen> screen(this);
    QMessageBox* box =
        DeleteConfirmation::open(this, QStringLiteral("Supprimer cette recherche ?"),
                                 deletionMessage(run.question), QStringLiteral("Supprimer"), [screen, run] {
                                     if (screen) {
                                         screen->m_model->deleteRun(run);
                                     }
                                 });
    // Tied to the box's destruction and not to a button, so the pending run is cleared whichever
    // way the box was closed.
    connect(box, &QObject::destroyed, this, [this] { m_pendingDelete.reset(); });
}

void ResearchScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as a minimised window being restored;
    // they must not start the loading again.
    if (!event->spontaneous()) {
        appear();
    }
}

void ResearchScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A minimised window keeps following; the screen leaving its window stops (the run goes on).
    if (!event->spontaneous()) {
        m_model->stopFollowing();
    }
}

void ResearchScreen::appear() {
    CatalogStore& catalog = m_environment.catalog();
    // ensureModel() needs the loaded catalogue: against an empty list of models, the chosen one
    // would look unknown and be replaced. The same steps therefore run now or after the load.
    const auto ready = [this] {
        ensureModel();
        // Showing the screen again keeps a list that is already loaded; the refresh button is the
        // way to fetch it anew.
        if (!m_model->runsLoaded()) {
            m_model->loadRuns();
        }
    };
    if (catalog.loaded()) {
        ready();
    } else {
        catalog.load(this, ready);
    }
}

} // namespace parlane
