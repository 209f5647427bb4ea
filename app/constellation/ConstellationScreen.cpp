/*
 * Shows one page of a stack according to a view model that holds the request (project and limit),
 * the loading flag, the error and the graph. The pickers only write to that model; its change
 * signals then redraw the header, banner or page and, for a changed request, start a load whose
 * outcome returns through the same signals. The first load waits until the screen is shown, and
 * may wait for the catalogue as well. Header and pages must be built before the signals are
 * connected and the first refresh runs, because the handlers use those widgets without null
 * checks.
 */
#include "constellation/ConstellationScreen.h"

#include "catalog/CatalogIdentity.h"
#include "catalog/CatalogStore.h"
#include "constellation/ConstellationCanvas.h"
#include "constellation/ConstellationLegend.h"
#include "constellation/ConstellationSidebar.h"
#include "constellation/ConstellationViewModel.h"
#include "design/Banner.h"
#include "design/CardFrame.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/EmptyStateView.h"
#include "design/Hairline.h"
#include "design/IconButton.h"
#include "design/PlainText.h"
#include "design/TokenLabel.h"
#include "design/WidgetVisibility.h"
#include "services/AppEnvironment.h"
#include "services/LibraryScreen.h"
#include "shell/WindowModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace parlane {

namespace {

constexpr int kMargin = 20;
constexpr int kConstellationScreenSpacing = 12;
constexpr qreal kPanelRadius = 14;

const QString kAllProjects = QStringLiteral("Tous les projets");

} // namespace

ConstellationScreen::ConstellationScreen(WindowModel& window, APIClient& api, CatalogStore& catalog,
                                         QWidget* parent)
    : QWidget(parent)
    , m_window(window)
    , m_api(api)
    , m_catalog(catalog)
    , m_model(new ConstellationViewModel(this)) {
    setObjectName(QStringLiteral("constellation-screen"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_column->setSpacing(kConstellationScreenSpacing);
    m_column->addWidget(buildHeader());

    m_pages = new QStackedWidget(this);
    // The canvas and the sidebar built here keep to the one view model, so it has to exist
    // already; the initialiser list made it.
    m_graphPage = buildGraphPage(CatalogIdentity::lookup(catalog));
    m_pages->addWidget(m_graphPage);
    m_empty =
        new EmptyStateView(QStringLiteral("point.3.filled.connected.trianglepath.dotted"),
                           QStringLiteral("Aucune conversation à relier"), emptyMessage(false), m_pages);
    m_pages->addWidget(m_empty);
    auto* waiting = new TokenLabel(ColorRole::muted, DesignTokens::font(FontRole::body), m_pages);
    waiting->setPlainText(QStringLiteral("Calcul de la constellation…"));
    waiting->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_waiting = waiting;
    m_pages->addWidget(m_waiting);
    // A blank page for a failed load with no graph to show: the banner above it says what
    // happened.
    m_nothing = new QWidget(m_pages);
    m_pages->addWidget(m_nothing);
    m_column->addWidget(m_pages, 1);

    ConstellationViewModel& model = *m_model;
    // The picker is set again even when it was the source, so a limit changed from elsewhere shows
    // too. showLimit() blocks the picker's signals, so this does not come back as another
    // setLimit().
    connect(&model, &ConstellationViewModel::limitChanged, this, [this] {
        showLimit();
        reload();
    });
    connect(&model, &ConstellationViewModel::projectIdChanged, this, [this] {
        rebuildProjectPicker();
        // The empty page's message depends on whether a project is chosen, so it is brought up to
        // date before the new graph arrives.
        refreshContent();
        reload();
    });
    connect(&model, &ConstellationViewModel::loadingChanged, this, &ConstellationScreen::refreshHeader);
    connect(&model, &ConstellationViewModel::graphChanged, this, [this] {
        refreshHeader();
        // Without a graph the legend keeps its last content, which is harmless to the display
        // since contentFor() then picks another page.
        if (m_model->graph()) {
            m_legend->setGraph(*m_model->graph());
        }
        refreshContent();
    });
    connect(&model, &ConstellationViewModel::errorChanged, this, [this] {
        refreshBanner();
        refreshContent();
    });
    // Opening replaces this screen: it happens from the event loop, never inside the canvas's or the
    // list's own handler.
    connect(&model, &ConstellationViewModel::openRequested, this, &ConstellationScreen::open,
            Qt::QueuedConnection);
    // A changed catalogue alters the picker's entries only; the graph is not loaded again for it.
    connect(&catalog, &CatalogStore::projectsChanged, this, &ConstellationScreen::rebuildProjectPicker);

    // The signals report changes, so the starting state has to be drawn once by hand. Nothing is
    // loaded here; that is left to showEvent().
    rebuildProjectPicker();
    showLimit();
    refreshHeader();
    refreshBanner();
    refreshContent();
}

ConstellationScreen::~ConstellationScreen() = default;

void ConstellationScreen::install(AppEnvironment& environment) {
    // The factory can be called after the environment has been destroyed. The QPointer is then
    // null and the factory returns no widget instead of using a dangling reference.
    QPointer<AppEnvironment> guard(&environment);
    LibraryScreen::setScreenFactory(
        LibrarySection::constellation, [guard](WindowModel& window, QWidget* parent) -> QWidget* {
            if (!guard) {
                return nullptr;
            }
            return new ConstellationScreen(window, guard->api(), guard->catalog(), parent);
        });
}

// ---- building ----

QWidget* ConstellationScreen::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kConstellationScreenSpacing);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* title = new TokenLabel(ColorRole::text, DesignTokens::font(FontRole::title), header);
    title->setPlainText(QStringLiteral("Constellation"));
    titles->addWidget(title);
    // Its counts are information: a narrow window gives it more lines rather than cut them.
    m_subtitle = new ElidedLabel({}, 4, header);
    m_subtitle->setFont(DesignTokens::font(FontRole::body));
    m_subtitle->setColorRole(ColorRole::text2);
    m_subtitle->setObjectName(QStringLiteral("constellation-subtitle"));
    titles->addWidget(m_subtitle);
    // The stretch gives the titles all the spare width; the controls keep their own size.
    row->addLayout(titles, 1);
    row->addSpacing(kConstellationScreenSpacing);

    // The controls sit on the title's line.
    auto* controls = new QHBoxLayout;
    controls->setSpacing(kConstellationScreenSpacing);
    auto* refreshing = new TokenLabel(ColorRole::muted, DesignTokens::font(FontRole::label), header);
    refreshing->setPlainText(QStringLiteral("Actualisation…"));
    m_refreshing = refreshing;
    controls->addWidget(m_refreshing);

    m_project = new QComboBox(header);
    m_project->setObjectName(QStringLiteral("constellation-project"));
    m_project->setAccessibleName(QStringLiteral("Projet"));
    m_project->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_project, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index -1 means no entry is chosen, which is not the same as choosing all projects, so
        // the model's request is left alone.
        if (index < 0) {
            return;
        }
        const QVariant id = m_project->itemData(index);
        // The "all projects" entry is added without data, so its QVariant is invalid and becomes
        // nullopt; other entries carry their project's id.
        m_model->setProjectId(id.isValid() ? std::optional<QString>(id.toString()) : std::nullopt);
    });
    controls->addWidget(m_project);

    m_limit = new QComboBox(header);
    m_limit->setObjectName(QStringLiteral("constellation-limit"));
    m_limit->setAccessibleName(QStringLiteral("Nombre de conversations"));
    m_limit->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Filled before the signal is connected: adding the first item to an empty combo box makes it
    // current, and the handler would set the model's limit to 40.
    for (const qint64 limit : limitChoices()) {
        m_limit->addItem(limitLabel(limit), limit);
    }
    connect(m_limit, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) {
            m_model->setLimit(m_limit->itemData(index).toLongLong());
        }
    });
    controls->addWidget(m_limit);

    // Goes straight to reload(), with the project and limit already in the model.
    m_refresh = new IconButton(
        QStringLiteral("arrow.clockwise"), QStringLiteral("Recalculer la constellation"),
        IconButton::Role::none, [this] { reload(); }, header);
    m_refresh->setObjectName(QStringLiteral("constellation-refresh"));
    controls->addWidget(m_refresh);
    row->addLayout(controls);
    row->setAlignment(controls, Qt::AlignTop);
    return header;
}

QWidget* ConstellationScreen::buildGraphPage(const ModelBadge::IdentityLookup& lookup) {
    auto* page = new QWidget(this);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kConstellationScreenSpacing);

    auto* panelContent = new QWidget;
    auto* panelColumn = new QVBoxLayout(panelContent);
    panelColumn->setContentsMargins(0, 0, 0, 0);
    panelColumn->setSpacing(0);
    m_canvas = new ConstellationCanvas(*m_model, lookup, panelContent);
    // Only the top corners need rounding, as the rule and the legend lie below the canvas in the
    // same panel.
    m_canvas->setTopCornerRadius(kPanelRadius);
    panelColumn->addWidget(m_canvas, 1);
    panelColumn->addWidget(new Hairline(panelContent));
    m_legend = new ConstellationLegend(panelContent);
    auto* legendBox = new QVBoxLayout;
    legendBox->setContentsMargins(12, 12, 12, 12);
    legendBox->addWidget(m_legend);
    panelColumn->addLayout(legendBox);
    row->addWidget(new CardFrame(panelContent, 0, page), 1);

    m_sidebar = new ConstellationSidebar(*m_model, lookup, page);
    row->addWidget(m_sidebar);
    return page;
}

// ---- the rules ----

QString ConstellationScreen::subtitle(const std::optional<Constellation>& graph) {
    if (!graph) {
        return QStringLiteral(
            "Tes conversations reliées par leurs bifurcations, leurs projets et leur proximité de sujet.");
    }
    const qsizetype nodes = graph->nodes.size();
    const qsizetype links = graph->links.size();
    // French keeps the singular for 0 as well as 1, hence the tests against 2: one node and no
    // link give "1 conversation · 0 lien", two nodes and three links "2 conversations · 3 liens".
    return QString::number(nodes) +
           (nodes < 2 ? QStringLiteral(" conversation") : QStringLiteral(" conversations")) +
           QStringLiteral(" · ") + QString::number(links) +
           (links < 2 ? QStringLiteral(" lien") : QStringLiteral(" liens")) +
           QStringLiteral(" — bifurcations, projets et proximité de sujet. Double-clic pour ouvrir.");
}

ConstellationScreen::Content ConstellationScreen::contentFor(const std::optional<Constellation>& graph,
                                                             const std::optional<QString>& error) {
    // The graph is tested first, so an error that arrives while the model still holds a graph
    // leaves that graph on view, with the banner above it.
    if (graph) {
        return graph->nodes.isEmpty() ? Content::empty : Content::graph;
    }
    // Waiting is also the answer before any load has begun, when there is neither a graph nor an
    // error.
    return error ? Content::nothing : Content::waiting;
}

QString ConstellationScreen::emptyMessage(bool projectChosen) {
    return projectChosen ? QStringLiteral("Ce projet n'a pas encore de conversation avec des messages.")
                         : QStringLiteral("La constellation se dessine dès que des conversations contiennent "
                                          "des messages.");
}

const QList<qint64>& ConstellationScreen::limitChoices() {
    static const QList<qint64> choices{40, 80, 160, 300};
    return choices;
}

QString ConstellationScreen::limitLabel(qint64 limit) {
    return QString::number(limit) + QStringLiteral(" plus récentes");
}

// ---- following the view model ----

ConstellationScreen::Content ConstellationScreen::content() const {
    return contentFor(m_model->graph(), m_model->error());
}

void ConstellationScreen::refreshHeader() {
    m_subtitle->setText(subtitle(m_model->graph()));
    setShown(m_refreshing, m_model->loading());
    // Blocks a second press during a load. The pickers stay enabled, so the request can still be
    // changed meanwhile.
    m_refresh->setEnabled(!m_model->loading());
}

// A banner is not updated in place: each change of the error drops the current one and, if there
// is an error, builds another with its text.
void ConstellationScreen::refreshBanner() {
    if (m_banner != nullptr) {
        // The banner may be the one asking (its "Réessayer" clears the error): it goes from the event loop.
        m_banner->hide();
        m_banner->deleteLater();
        // Cleared at once, although the widget lives until the event loop deletes it, so banner()
        // does not return one that is on its way out.
        m_banner = nullptr;
    }
    if (const std::optional<QString>& error = m_model->error()) {
        m_banner = new Banner(
            Banner::Kind::error, QStringLiteral("Impossible de charger la constellation : ") + *error,
            QStringLiteral("Réessayer"), [this] { reload(); }, {}, this);
        m_banner->setObjectName(QStringLiteral("constellation-error"));
        // Index 0 is the header and the pages follow it, so the banner lands between the two. This
        // counts on the header being the first widget added to the column.
        m_column->insertWidget(1, m_banner);
    }
}

void ConstellationScreen::refreshContent() {
    const Content shown = content();
    // The text is refreshed only when the empty page is about to show. The label can be null, in
    // which case the message is left as it is.
    if (shown == Content::empty && m_empty->messageLabel() != nullptr) {
        PlainText::setLabelText(m_empty->messageLabel(), emptyMessage(m_model->projectId().has_value()));
    }
    // The blank page is the starting value, so Content::nothing needs no assignment in the switch.
    QWidget* page = m_nothing;
    switch (shown) {
    case Content::graph:
        page = m_graphPage;
        break;
    case Content::empty:
        page = m_empty;
        break;
    case Content::waiting:
        page = m_waiting;
        break;
    case Content::nothing:
        break;
    }
    // All four pages stay in the stack, so switching keeps the state of the canvas and the
    // sidebar.
    m_pages->setCurrentWidget(page);
}

// The pickers show the model's request; rebuilding them is no choice of the owner's, so it loads
// nothing. A project the catalogue no longer lists stays requested, with no entry chosen.
void ConstellationScreen::rebuildProjectPicker() {
    // Without the blocker, adding the first entry after clear() would make index 0 current and run
    // the picker's handler, which would reset the model's project to none.
    const QSignalBlocker blocker(m_project);
    m_project->clear();
    // Added first and without data: index 0 has to mean "no project" both here and in the picker's
    // handler.
    m_project->addItem(kAllProjects);
    for (const Project& project : m_catalog.projects()) {
        m_project->addItem(project.name, project.id);
    }
    const std::optional<QString>& chosen = m_model->projectId();
    // With projects A and B the entries are 0 for all, 1 for A and 2 for B, so a request for B
    // selects 2. An id that is not listed makes findData() return -1, which leaves the picker
    // without a current entry.
    m_project->setCurrentIndex(chosen ? m_project->findData(*chosen) : 0);
}

void ConstellationScreen::showLimit() {
    const QSignalBlocker blocker(m_limit);
    // A limit of 160 selects index 2. One outside limitChoices() gives -1 and an empty picker,
    // while the model keeps its value.
    m_limit->setCurrentIndex(m_limit->findData(m_model->limit()));
}

// ---- loading ----

void ConstellationScreen::reload() {
    m_model->load(m_api);
}

// Acts at once when called directly; it is the connection to openRequested that puts it off to the
// event loop. As the screen may be replaced by this call, nothing should be done with it
// afterwards.
void ConstellationScreen::open(const QString& id) {
    m_window.setDestination(Destination::chat(id));
}

// Also runs when a minimised window is restored, not just on the first display; loadIfEmpty()
// keeps a graph that is already there.
void ConstellationScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    start();
}

void ConstellationScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    ++m_startTicket;
}

// Each time the screen comes on display: the catalogue first when the project picker has nothing
// and the store has never loaded, then the graph when there is none yet.
void ConstellationScreen::start() {
    // The callback compares its own copy of the ticket with the member. If start() takes 1, hiding
    // makes it 2 and showing again takes 3, then the callback holding 1 does nothing and the one
    // holding 3 loads.
    const quint64 ticket = ++m_startTicket;
    // Both tests are needed: a catalogue that has loaded and holds no projects goes straight to
    // the graph instead of being loaded again at each display.
    if (m_catalog.projects().isEmpty() && !m_catalog.loaded()) {
        m_catalog.load(this, [this, ticket] {
            if (ticket == m_startTicket) {
                loadIfEmpty();
            }
        });
        return;
    }
    loadIfEmpty();
}

void ConstellationScreen::loadIfEmpty() {
    // Only a missing graph counts, so after a failed load the next display tries again.
    if (!m_model->graph()) {
        reload();
    }
}

// Fills the whole widget behind its children and reads the colour at each paint, so a repaint is
// enough to pick up a changed token.
void ConstellationScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), DesignTokens::shared().color(ColorRole::bg));
}

} // namespace parlane
