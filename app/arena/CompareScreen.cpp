/*
 * Builds the Arena page and keeps its widgets in step with an ArenaViewModel. User actions go to
 * the model; its change signals come back through bindModel() to the update methods, which read
 * the model's current state afresh instead of relying on what changed. Showing the screen runs
 * appear(), which takes over what the window has left for it, and `m_shown` tells later window and
 * catalogue signals whether to act at once or wait for the next appearance. The light line lies
 * outside the layouts, so placeGlows() has to follow the setup card by hand.
 */
#include "arena/CompareScreen.h"

#include "arena/ArenaColumns.h"
#include "arena/ArenaHistorySheet.h"
#include "arena/ArenaJudgeCard.h"
#include "arena/ArenaPromptEdit.h"
#include "arena/ArenaSymbols.h"
#include "arena/ArenaViewModel.h"
#include "catalog/CatalogStore.h"
#include "design/Banner.h"
#include "design/CardFrame.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/EmptyStateView.h"
#include "design/LumenLine.h"
#include "services/AppEnvironment.h"
#include "services/LibraryScreen.h"
#include "shell/WindowModel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlane {

namespace {

QStringList idsOf(const QList<AIModel>& models) {
    QStringList ids;
    ids.reserve(models.size());
    for (const AIModel& model : models) {
        ids.append(model.id);
    }
    return ids;
}

} // namespace

// The registered factory keeps a bare pointer to `environment`, which must therefore outlive any
// screen creation. Services are gathered anew for each screen built.
void CompareScreen::install(AppEnvironment& environment) {
    AppEnvironment* shared = &environment;
    LibraryScreen::setScreenFactory(LibrarySection::compare, [shared](WindowModel& window, QWidget* parent) {
        return new CompareScreen(ArenaServices::of(*shared), window, parent);
    });
}

CompareScreen::CompareScreen(ArenaServices services, WindowModel& window, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_window(&window)
    , m_model(new ArenaViewModel(services, this)) {
    setObjectName(u"compare-screen"_s);
    // The columns take the height the window leaves; a window too short for the setup, the columns
    // and the verdict scrolls the whole screen.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(u"compare-scroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* page = new QWidget;
    m_stack = new QVBoxLayout(page);
    m_stack->setContentsMargins(margin, margin, margin, margin);
    m_stack->setSpacing(spacing);
    m_stack->addWidget(buildHeader());
    m_stack->addWidget(buildSetupCard());
    m_stack->addWidget(buildNotices());
    // The stretch of 1 gives the results the height left over by the header, setup card and
    // notices.
    m_stack->addWidget(buildResults(), 1);
    // The scroll area takes ownership of the page. The parts were created with this screen as
    // parent, and adding them to the page's layout has already moved them under the page.
    scroll->setWidget(page);
    page->setAutoFillBackground(false); // setWidget turns it on: the screen's background shows through
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    // The light line lies over the setup card's top edge, above everything else on the page.
    m_runGlow = new LumenLine(false, 14, page);
    // The page's layout moves and resizes the card without telling this screen, so the filter is
    // what lets the line follow it.
    m_setupCard->installEventFilter(this);
    // Signals report later changes only, so the update calls below are needed to put the model's
    // initial state on screen.
    bindModel();
    updateHeader();
    updateRunControls();
    updateNotices();
    updateResults();
}

CompareScreen::~CompareScreen() {
    // Leaving ends the run on screen only; the server finishes it and keeps it in the history.
    m_model->cancelRun();
}

// Creates the buttons without their icons, enabled state or history label; updateHeader() fills
// these in and must run before the header is first seen.
QWidget* CompareScreen::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* title = new QLabel(u"Arena"_s, header);
    title->setFont(DesignTokens::uiFont(20, QFont::DemiBold));
    title->setForegroundRole(QPalette::WindowText);
    titles->addWidget(title);
    auto* description =
        new ElidedLabel(u"La même invite, envoyée en même temps à 2 à 6 modèles de n'importe quelle "
                        u"route. Réponses, délais, jetons et coûts côte à côte."_s,
                        4, header);
    description->setFont(DesignTokens::uiFont(13));
    description->setColorRole(ColorRole::text2);
    // A sentence: in a narrow window its end gives way, whole in the tooltip.
    description->setCut(TextCut::prose);
    titles->addWidget(description);
    row->addLayout(titles, 1);
    row->addSpacing(spacing);

    m_export = new QToolButton(header);
    m_export->setObjectName(u"arena-export"_s);
    m_export->setText(u"Exporter"_s);
    m_export->setToolTip(u"Document écrit par le serveur : invite, réponses et mesures"_s);
    m_export->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A click opens the menu directly; the button has no export format of its own to trigger.
    m_export->setPopupMode(QToolButton::InstantPopup);
    m_exportMenu = new QMenu(m_export);
    m_exportMenu->setObjectName(u"arena-export-menu"_s);
    m_exportMenu->addAction(u"Markdown (.md)"_s, this, [this] { saveExport(ArenaExportFormat::markdown); });
    m_exportMenu->addAction(u"JSON (.json)"_s, this, [this] { saveExport(ArenaExportFormat::json); });
    m_export->setMenu(m_exportMenu);
    row->addWidget(m_export, 0, Qt::AlignTop);

    m_history = new QPushButton(header);
    m_history->setObjectName(u"arena-history"_s);
    connect(m_history, &QPushButton::clicked, this, &CompareScreen::presentHistory);
    row->addWidget(m_history, 0, Qt::AlignTop);
    return header;
}

// The empty state is not created here: updateEmptyState() inserts it above the columns, at index 0
// of this layout.
QWidget* CompareScreen::buildResults() {
    m_results = new QWidget(this);
    m_resultsLayout = new QVBoxLayout(m_results);
    m_resultsLayout->setContentsMargins(0, 0, 0, 0);
    m_resultsLayout->setSpacing(spacing);

    ArenaColumnView::Services columnServices{m_services.catalog, m_services.conversations, m_services.toasts};
    // The prompt is read from the model when the callback runs, so it is the text held at that
    // moment and not the one at construction.
    m_columns = new ArenaColumns(
        *m_model, columnServices,
        [this](const QString& modelId) { continueWithModel(m_model->prompt(), modelId); },
        [this](const QString& modelId, const std::optional<QString>& conversationId) {
            adoptAnswer(modelId, conversationId);
        },
        m_results);
    m_resultsLayout->addWidget(m_columns, 1);

    m_judgeCard = new ArenaJudgeCard(*m_model, m_services.catalog, m_results);
    m_resultsLayout->addWidget(m_judgeCard);
    return m_results;
}

// A signal may feed several updates: `runningChanged` refreshes the header, the run controls and
// the results, each through its own connection. A new update that depends on model state needs its
// signals added here.
void CompareScreen::bindModel() {
    connect(m_model, &ArenaViewModel::historyChanged, this, &CompareScreen::updateHeader);
    // The braced list requires signals of one member-pointer type; a signal with other parameters,
    // such as `columnsChanged`, has to be connected separately.
    for (auto signal : {&ArenaViewModel::comparisonIdChanged, &ArenaViewModel::runningChanged,
                        &ArenaViewModel::exportingChanged}) {
        connect(m_model, signal, this, &CompareScreen::updateHeader);
    }
    for (auto signal : {&ArenaViewModel::runningChanged, &ArenaViewModel::stoppingChanged,
                        &ArenaViewModel::selectedChanged, &ArenaViewModel::promptChanged,
                        &ArenaViewModel::effortChanged, &ArenaViewModel::fromHistoryChanged}) {
        connect(m_model, signal, this, &CompareScreen::updateRunControls);
    }
    connect(m_model, &ArenaViewModel::columnsChanged, this,
            [this](const ArenaViewModel::ColumnsChange& change) {
                // Changes within existing columns are ignored here, since what the screen shows or
                // hides depends on whether there are columns, not on their content.
                if (change.rebuilt) {
                    updateRunControls();
                    updateResults();
                }
            });
    for (auto signal : {&ArenaViewModel::errorTextChanged, &ArenaViewModel::connectionLostChanged,
                        &ArenaViewModel::reconnectingChanged}) {
        connect(m_model, signal, this, &CompareScreen::updateNotices);
    }
    for (auto signal : {&ArenaViewModel::runningChanged, &ArenaViewModel::loadingComparisonChanged}) {
        connect(m_model, signal, this, &CompareScreen::updateResults);
    }
    connect(&m_services.catalog, &CatalogStore::catalogChanged, this, [this] {
        const QStringList ids = idsOf(m_services.catalog.selectableModels());
        // The lists are compared in order, so a catalogue change that leaves the same ids in the
        // same order does not apply the defaults again. While the screen is hidden only the list
        // is stored; appear() applies the defaults later.
        if (ids != m_selectableIds) {
            m_selectableIds = ids;
            if (m_shown) {
                applyDefaults();
            }
        }
        // Runs even when the ids are unchanged or the screen is hidden, because the message
        // depends on how many models can be selected.
        updateEmptyState();
    });
    if (m_window) {
        // Handovers made while the screen is hidden are not lost: they stay in the window until
        // appear() collects them.
        connect(m_window, &WindowModel::arenaModelIdsChanged, this, [this] {
            if (m_shown) {
                applyWindowSelection();
            }
        });
        connect(m_window, &WindowModel::arenaComparisonIdChanged, this, [this] {
            if (m_shown) {
                openWindowComparison();
            }
        });
    }
}

void CompareScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt can send a show event when a minimised window is restored. `m_shown` is still true then,
    // so appear() is not run a second time.
    if (!m_shown) {
        m_shown = true;
        appear();
    }
    placeGlows();
}

void CompareScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, for example on minimising, and does not
    // count as leaving the screen.
    if (!event->spontaneous()) {
        m_shown = false;
    }
}

// The named comparison is opened without waiting for the catalogue. Defaults come before the
// window's selection so that the handed-over models have the last word; reversing them would let
// the defaults act on top of that choice.
void CompareScreen::appear() {
    m_selectableIds = idsOf(m_services.catalog.selectableModels());
    openWindowComparison();
    auto afterCatalog = [this] {
        applyDefaults();
        applyWindowSelection();
        // Coming back to the same screen does not reload a history that has already loaded; one
        // that failed to load is tried again.
        if (!m_model->historyLoaded()) {
            m_model->loadHistory();
        }
    };
    if (!m_services.catalog.loaded()) {
        m_services.catalog.loadOnce(this, afterCatalog);
    } else {
        afterCatalog();
    }
}

void CompareScreen::applyDefaults() {
    m_model->applyDefaults(m_services.catalog.selectableModels());
}

void CompareScreen::applyWindowSelection() {
    if (!m_window || m_window->arenaModelIds().isEmpty()) {
        return;
    }
    m_model->setSelected(m_window->arenaModelIds());
    // Emptied after use so the selection is applied once. If this write raises
    // `arenaModelIdsChanged`, the nested call stops at the empty check above.
    m_window->setArenaModelIds({});
}

void CompareScreen::openWindowComparison() {
    if (!m_window || !m_window->arenaComparisonId()) {
        return;
    }
    // Copied before the window's value is reset on the next line, which would otherwise take the
    // id away before it is used.
    const QString id = *m_window->arenaComparisonId();
    m_window->setArenaComparisonId(std::nullopt);
    // Refused without a word while a run goes on; a failure shows through the error notice.
    m_model->openComparison(id, false);
}

ArenaHistorySheet* CompareScreen::historySheet() const {
    return m_historySheet.data();
}

void CompareScreen::presentHistory() {
    // The guarded pointer turns null when the sheet is destroyed, so another press while it is
    // open reloads the history without stacking a second sheet.
    if (!m_historySheet) {
        m_historySheet = ArenaHistorySheet::present(*m_model, m_services.catalog, this);
    }
    // The sheet opens at once and its rows refresh when the load ends.
    m_model->loadHistory();
}

void CompareScreen::updateHeader() {
    // Export needs a comparison id, no run in progress and no other export under way.
    m_export->setEnabled(m_model->comparisonId().has_value() && !m_model->running() && !m_model->exporting());
    m_export->setIcon(
        ArenaSymbols::icon(u"square.and.arrow.up"_s, 14, DesignTokens::shared().color(ColorRole::text2)));
    const qsizetype rows = m_model->history().size();
    // No rows gives "Historique"; 12 rows give "Historique (12)".
    m_history->setText(rows == 0 ? u"Historique"_s : u"Historique (%1)"_s.arg(rows));
    m_history->setIcon(
        ArenaSymbols::icon(u"clock.arrow.circlepath"_s, 14, DesignTokens::shared().color(ColorRole::text2)));
}

void CompareScreen::updateResults() {
    const bool hasColumns = !m_model->columns().isEmpty();
    m_columns->setVisible(hasColumns);
    // The judge card waits for the end of the run, while the columns are visible as soon as they
    // exist.
    m_judgeCard->setVisible(hasColumns && !m_model->running());
    m_runGlow->setActive(m_model->running());
    updateEmptyState();
    placeGlows();
}

// Picks the text from the loading state and the number of selectable models, then shows the view
// if there are no columns. It is kept up to date even while hidden, so it is ready when the
// columns go.
void CompareScreen::updateEmptyState() {
    const bool shown = m_model->columns().isEmpty();
    QString title;
    std::optional<QString> message;
    if (m_model->loadingComparison()) {
        title = u"Chargement de la comparaison…"_s;
    } else {
        title = u"Aucune comparaison affichée"_s;
        // With 0 or 1 selectable model the text explains why no comparison can start; from 2 on it
        // invites the user to choose.
        message = m_services.catalog.selectableModels().size() > 1
                      ? u"Choisis de deux à six modèles, écris une invite et lance la comparaison."_s
                      : u"Il faut au moins deux modèles disponibles pour comparer."_s;
    }
    // Title and message together identify the view. Going from 1 to 2 selectable models keeps the
    // title but changes the message, so the view is rebuilt; going from 2 to 3 changes neither and
    // the view is reused.
    const QString key = title + u'\n' + message.value_or(QString());
    if (!m_emptyState || key != m_emptyKey) {
        // Deleting the old view also takes it out of the layout, so the new one can go in at index
        // 0. On the first call the pointer is null and the delete does nothing.
        delete m_emptyState;
        m_emptyState = new EmptyStateView(u"rectangle.split.3x1"_s, title, message, m_results);
        m_emptyState->setObjectName(u"arena-empty"_s);
        m_resultsLayout->insertWidget(0, m_emptyState, 1);
        m_emptyKey = key;
    }
    m_emptyState->setVisible(shown);
}

bool CompareScreen::eventFilter(QObject* watched, QEvent* event) {
    // The event is not consumed, so the card still handles its own move, resize, show or hide.
    if (watched == m_setupCard && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                                   event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        placeGlows();
    }
    if (watched == m_prompt && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Covers both the main Return key and the keypad's Enter. Without Ctrl the key goes on to
        // the prompt as usual.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers().testFlag(Qt::ControlModifier)) {
            startRun();
            // Consumes the key press so the prompt editor does not also act on it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CompareScreen::placeGlows() {
    // The line sits on the card's top border: its 6 px band centred half a pixel below the edge.
    if (!m_runGlow || !m_setupCard) {
        return;
    }
    // mapTo() requires the target to be an ancestor of the card. The line's parent is the page,
    // which holds the card, so the result is in the coordinates setGeometry() expects.
    const QPoint origin = m_setupCard->mapTo(m_runGlow->parentWidget(), QPoint(0, 0));
    // A card at (20, 96) and 800 wide puts the line at (20, 93), also 800 wide.
    m_runGlow->setGeometry(origin.x(), origin.y() - 3, m_setupCard->width(), LumenLine::lineHeight);
    // Raised at each placement, so the line stays above sibling widgets on the page.
    m_runGlow->raise();
}

void CompareScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The colour is looked up at each paint, so a changed palette takes effect with the next
    // repaint.
    painter.fillRect(rect(), DesignTokens::shared().color(ColorRole::bg));
}

} // namespace parlane
