/*
 * Shows one catalogue model and keeps a back history of the models opened from it, the last id in
 * that history being the one on display. The state is the history, one held live detail, a loading
 * flag and an error that each carry the id they belong to, and the category rules. A change to
 * that state or to the catalogue leads to rebuild(), which picks one of three stacked pages and,
 * for a known model, builds the whole section column anew. Opening a twin or going back passes
 * through idChanged() into load(), whose answer lands in finishLoad() and ends in another rebuild.
 * State must therefore be updated before rebuild() is called, since the widgets are derived from
 * it and hold none of their own.
 */
#include "catalog/ModelDetailView.h"

#include "api/CatalogEndpoints.h"
#include "api/ProviderEndpoints.h"
#include "catalog/CatalogIdentity.h"
#include "catalog/ExplorerModel.h"
#include "catalog/ModelDetailFacts.h"
#include "catalog/ModelDetailHeader.h"
#include "catalog/ModelDetailLiveSections.h"
#include "catalog/ModelDetailSections.h"
#include "catalog/ModelDetailTexts.h"
#include "design/ActivityIndicator.h"
#include "design/Banner.h"
#include "design/DesignTokens.h"
#include "design/DetailSection.h"
#include "design/EmptyStateView.h"
#include "design/FormControls.h"
#include "design/Hairline.h"
#include "design/IconTable.h"
#include "design/PlainText.h"
#include "design/TokenLabel.h"
#include "design/TokenPalette.h"
#include "models/BenchmarkLabels.h"
#include "services/AppEnvironment.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace parlane {

namespace {

// An indicator with a muted label beside it, shared by the full loading page and by the small row
// at the end of a page already shown. The parent may be null when the row is handed straight to
// addSection(), whose layout then adopts it.
QWidget* loadingRow(int indicatorSide, const QString& text, const QFont& font, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new ActivityIndicator(indicatorSide, row));
    auto* label = new TokenLabel(ColorRole::muted, font, row);
    label->setPlainText(text);
    layout->addWidget(label);
    return row;
}

// Adds the section to the content's layout, which makes it a child of the content, so it is
// destroyed with the page it was built for. The object name given here is what sectionNames()
// later reads back.
void addSection(QWidget* content, QWidget* section, const QString& name) {
    section->setObjectName(name);
    content->layout()->addWidget(section);
}

} // namespace

// Builds the widgets first, then connects the signals, then fills the page, because rebuild() uses
// the stacked body, the scroll area and the not-found page without checking them. The history
// already holds the first id when the body runs, as buildTopBar() and everything that asks for
// currentId() need it.
ModelDetailView::ModelDetailView(WindowModel& window, ExplorerModel* explorer, AppEnvironment& environment,
                                 std::function<void()> close, const QString& modelId, QWidget* parent)
    : QWidget(parent)
    , m_window(window)
    , m_explorer(explorer)
    , m_hasExplorer(explorer != nullptr)
    , m_environment(environment)
    , m_close(std::move(close))
    , m_history{modelId} {
    setObjectName(QStringLiteral("model-detail"));
    setAutoFillBackground(false);
    setMinimumSize(minimumWidth, minimumHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTopBar());
    column->addWidget(new Hairline(this));

    m_body = new QStackedWidget(this);
    m_loadingPage = new QWidget(m_body);
    auto* centred = new QVBoxLayout(m_loadingPage);
    centred->addStretch(1);
    centred->addWidget(loadingRow(18, QStringLiteral("Chargement du modèle…"),
                                  DesignTokens::font(FontRole::body), m_loadingPage),
                       0, Qt::AlignHCenter);
    centred->addStretch(1);
    m_body->addWidget(m_loadingPage);
    // This page starts with an empty layout; rebuild() puts a new message view into it each time
    // the model cannot be shown.
    m_notFoundPage = new QWidget(m_body);
    new QVBoxLayout(m_notFoundPage);
    m_notFoundPage->layout()->setContentsMargins(0, 0, 0, 0);
    m_body->addWidget(m_notFoundPage);
    m_scroll = new QScrollArea(m_body);
    m_scroll->setObjectName(QStringLiteral("detail-scroll"));
    // The content follows the viewport's width, so long texts wrap instead of running sideways,
    // where there is no scroll bar.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_body->addWidget(m_scroll);
    column->addWidget(m_body, 1);

    CatalogStore& catalog = m_environment.catalog();
    connect(&catalog, &CatalogStore::catalogChanged, this, &ModelDetailView::rebuild);
    // The explorer is optional. When there is one, its comparison list and its category rules both
    // feed the page, so either change rebuilds it.
    if (explorer != nullptr) {
        connect(explorer, &ExplorerModel::compareChanged, this, &ModelDetailView::rebuild);
        connect(explorer, &ExplorerModel::categoryRulesChanged, this, &ModelDetailView::rebuild);
    }
    // Three steps are needed as the colours are applied in three places: the top bar is tinted and
    // styled once and kept, the sections are made anew by rebuild(), and the page's own background
    // is read only when it is painted.
    connect(&DesignTokens::shared(), &DesignTokens::colorSchemeChanged, this, [this] {
        updateTopBar();
        rebuild();
        update();
    });
    rebuild();
    load();
}

// The handlers of both calls capture this page as a plain pointer, so neither call may outlive it.
ModelDetailView::~ModelDetailView() {
    m_call.abort();
    m_rulesCall.abort();
}

// Creates the bar once; what depends on the history or the colours is left to updateTopBar(). That
// call comes last because it uses m_back and looks the bar up by its object name among this page's
// children.
QWidget* ModelDetailView::buildTopBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("detail-top-bar"));
    bar->setFixedHeight(44);
    bar->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(8);
    m_back = new QPushButton(bar);
    m_back->setObjectName(QStringLiteral("detail-back"));
    m_back->setFlat(true);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setAccessibleName(QStringLiteral("Revenir au modèle précédent"));
    m_back->setFont(DesignTokens::font(FontRole::bodyMedium));
    m_back->setIconSize(QSize(12, 12));
    connect(m_back, &QPushButton::clicked, this, &ModelDetailView::goBack);
    row->addWidget(m_back);
    QFont captionFont = DesignTokens::font(FontRole::micro);
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    auto* caption = new TokenLabel(ColorRole::muted, captionFont, bar);
    caption->setPlainText(QStringLiteral("FICHE DU MODÈLE"));
    row->addWidget(caption);
    row->addStretch(1);
    m_closeButton = new QPushButton(QStringLiteral("Fermer"), bar);
    m_closeButton->setObjectName(QStringLiteral("detail-close"));
    // Escape acts as a click on the button, so both ways of closing run the same handler.
    m_closeButton->setShortcut(QKeySequence(Qt::Key_Escape));
    FormControls::styleSecondaryButton(m_closeButton, 26);
    m_closeButton->setFont(DesignTokens::font(FontRole::label));
    connect(m_closeButton, &QPushButton::clicked, this, [this] {
        // The close function may be empty; the button then does nothing.
        if (m_close) {
            m_close();
        }
    });
    row->addWidget(m_closeButton);
    updateTopBar();
    return bar;
}

// Brings the back button and the bar's colours in line with the history and the current scheme. It
// has to run after each change of the history, which idChanged() sees to, and after a scheme
// change, as the style sheet holds the accent colour as fixed text.
void ModelDetailView::updateTopBar() {
    const DesignTokens& tokens = DesignTokens::shared();
    if (QWidget* bar = findChild<QWidget*>(QStringLiteral("detail-top-bar"))) {
        TokenPalette::tint(bar, QPalette::Window, ColorRole::bgElev);
    }
    const bool canGoBack = m_history.size() >= 2;
    m_back->setVisible(canGoBack);
    if (canGoBack) {
        // The last entry is the shown model, so the one before it is the target: with a history of
        // A, B, C the size is 3 and index 1 gives B, the id goBack() would return to.
        const QString previous = m_history[m_history.size() - 2];
        m_back->setText(
            PlainText::menuText(CatalogIdentity::identity(m_environment.catalog(), previous, true).name));
        m_back->setIcon(
            QIcon(IconTable::pixmap(QStringLiteral("chevron.left"), 12, tokens.color(ColorRole::accent), 2)));
        m_back->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border: none; background: transparent; "
                           "padding: 2px 0; text-align: left; }")
                .arg(tokens.color(ColorRole::accent).name()));
    }
}

// Automatic filling is off for this widget, so the background is painted here, with the colour
// looked up at each paint.
void ModelDetailView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), DesignTokens::shared().color(ColorRole::bg));
}

// Only one detail is kept, and it may still be that of another model in the history, hence the id
// check. From A to B, A's detail stays in m_detail until B's arrives; until then this returns
// null. The pointer leads into m_detail and is good only until finishLoad() replaces it.
const ModelDetail* ModelDetailView::currentDetail() const {
    return m_detail && m_detail->model.id == currentId() ? &*m_detail : nullptr;
}

// Returns a copy, so the caller's model does not depend on the store's entry or on m_detail
// staying in place. Empty means that neither the live detail nor the catalogue has the id.
std::optional<AIModel> ModelDetailView::shownModel() const {
    if (const ModelDetail* detail = currentDetail()) {
        return detail->model;
    }
    if (const AIModel* listed = m_environment.catalog().findModel(currentId())) {
        return *listed;
    }
    return std::nullopt;
}

// Takes the two sources in the opposite order to shownModel(), for callers that want the
// catalogue's present entry even when a detail fetched earlier is at hand.
std::optional<AIModel> ModelDetailView::liveModel() const {
    if (const AIModel* listed = m_environment.catalog().findModel(currentId())) {
        return *listed;
    }
    return shownModel();
}

bool ModelDetailView::loading() const {
    return m_loadingFor && *m_loadingFor == currentId();
}

// An error kept for another id counts as none.
std::optional<QString> ModelDetailView::loadError() const {
    return m_error && m_error->first == currentId() ? std::optional<QString>(m_error->second) : std::nullopt;
}

// Must test in the same order as rebuild(): a model that can be shown wins over a running load, so
// a listed model gets its page at once and the full loading page is left to models the catalogue
// lacks.
ModelDetailView::BodyState ModelDetailView::bodyState() const {
    if (shownModel()) {
        return BodyState::page;
    }
    return loading() ? BodyState::loadingModel : BodyState::notFound;
}

// Has three outcomes: a held detail is shown without a call, a running load for the same id is
// left alone, and otherwise a new call starts. As only the latest detail is held, going back from
// B to A fetches A again once B's detail has arrived, but not if B's load failed or was cut short.
void ModelDetailView::load() {
    const QString id = currentId();
    if (currentDetail() != nullptr) {
        m_loadingFor.reset();
        rebuild();
        return;
    }
    if (loading() && m_call.isActive()) {
        return; // a retry joins the running load
    }
    // The flag is set and the old error dropped before the rebuild, so that a retry replaces the
    // error banner with the loading row right away. The handler carries its own copy of the id,
    // which finishLoad() compares with the one shown by then.
    m_loadingFor = id;
    m_error.reset();
    rebuild();
    m_call.abort();
    m_call = CatalogEndpoints::modelDetail(
        m_environment.api(), id, this,
        [this, id](Result<ModelDetail, APIError> result) { finishLoad(id, std::move(result)); });
}

void ModelDetailView::finishLoad(const QString& id, Result<ModelDetail, APIError> result) {
    // An answer for a model that is no longer shown is dropped whole; it must not touch the flag
    // or the error, which may now belong to another id.
    if (currentId() != id) {
        return;
    }
    if (result) {
        m_detail = std::move(*result);
    } else if (result.error().kind == APIError::Kind::Cancelled) {
        // A cancelled call is no failure: the loading state ends, but no error is stored and the
        // rules are not asked for.
        m_loadingFor.reset();
        rebuild();
        return;
    } else {
        m_error = std::pair(id, result.error().message);
    }
    // Cleared before the rebuild, on success and failure alike. Left set, a failed load of an
    // unlisted model would stay on the loading page instead of showing its message.
    m_loadingFor.reset();
    loadRulesIfNeeded();
    rebuild();
}

void ModelDetailView::loadRulesIfNeeded() {
    // Tests m_hasExplorer and not the pointer, which turns null if the explorer is destroyed; a
    // page opened with an explorer thus never fetches rules. After a failed or empty answer
    // m_rules is still empty, so the next finished load asks again.
    if (m_hasExplorer || !m_rules.isEmpty() || m_rulesCall.isActive()) {
        return;
    }
    m_rulesCall = ProviderEndpoints::providers(m_environment.api(), this,
                                               [this](Result<ProvidersOverview, APIError> result) {
                                                   if (result && !result->categoryRules.isEmpty()) {
                                                       m_rules = result->categoryRules;
                                                       rebuild();
                                                   }
                                               });
}

// Appends without looking for duplicates: going from A to B and on to A gives A, B, A, and back
// then leads to B.
void ModelDetailView::openTwin(const QString& id) {
    m_history.append(id);
    idChanged();
}

void ModelDetailView::goBack() {
    // The first id is never removed, so currentId() keeps a model to name.
    if (m_history.size() < 2) {
        return;
    }
    m_history.removeLast();
    idChanged();
}

void ModelDetailView::idChanged() {
    // The running load, its flag and any error belonged to the model left.
    m_call.abort();
    m_loadingFor.reset();
    m_error.reset();
    updateTopBar();
    // Reset before load(), because rebuildPage() restores whatever position it finds; without this
    // the next model would open as far down as the last one was scrolled.
    if (m_scroll->verticalScrollBar() != nullptr) {
        m_scroll->verticalScrollBar()->setValue(0);
    }
    load();
}

// Reads the names from the layout itself. The body state is checked first because the content of
// an earlier page stays in the scroll area while another page is in front. The stretch at the end
// of the column has no widget and is skipped.
QStringList ModelDetailView::sectionNames() const {
    QStringList names;
    if (m_content == nullptr || bodyState() != BodyState::page) {
        return names;
    }
    for (int index = 0; index < m_content->layout()->count(); ++index) {
        if (QWidget* section = m_content->layout()->itemAt(index)->widget()) {
            names.append(section->objectName());
        }
    }
    return names;
}

// Derives the title and the visible page from the present state and may be called at any time
// after construction. It emits changed() on each run, whether or not anything looks different.
void ModelDetailView::rebuild() {
    const std::optional<AIModel> shown = shownModel();
    // The sheet is titled with the model it shows, a twin once one is opened.
    setWindowTitle(shown ? shown->displayName
                         : CatalogIdentity::identity(m_environment.catalog(), currentId()).name);
    if (shown) {
        rebuildPage(*shown);
        m_body->setCurrentWidget(m_scroll);
    } else if (loading()) {
        m_body->setCurrentWidget(m_loadingPage);
    } else {
        // The view is made anew each time since its message can change from one rebuild to the
        // next. Deleting the old one also takes it out of the layout; on the first run the pointer
        // is null, which delete accepts.
        delete m_notFound;
        const QString message = loadError().value_or(QStringLiteral("«\u00A0") + currentId() +
                                                     QStringLiteral("\u00A0» ne figure plus au catalogue."));
        m_notFound = new EmptyStateView(QStringLiteral("questionmark.circle"),
                                        QStringLiteral("Modèle introuvable"), message, m_notFoundPage);
        m_notFound->setObjectName(QStringLiteral("detail-not-found"));
        m_notFoundPage->layout()->addWidget(m_notFound);
        m_body->setCurrentWidget(m_notFoundPage);
    }
    emit changed();
}

// Builds the new column completely before swapping it in. The order of the calls below is the
// order of the sections on screen, and also that of sectionNames().
void ModelDetailView::rebuildPage(const AIModel& shown) {
    const int scrolled = m_scroll->verticalScrollBar()->value();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("detail-content"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(28, 22, 28, 22);
    column->setSpacing(22);

    // The header gets both copies of the model: the one the page shows and the catalogue's entry,
    // which may differ once the live detail has arrived.
    ModelDetailHeader::Page page{&m_window, m_explorer.data(), &m_environment, m_close};
    addSection(content, new ModelDetailHeader(shown, liveModel().value_or(shown), page),
               QStringLiteral("header"));
    // A reason is shown whatever the status; the status only decides the tone, an error for
    // "unavailable" and a plain notice for any other.
    if (shown.unavailableReason && !shown.unavailableReason->isEmpty()) {
        const Banner::Kind kind = shown.status == u"unavailable" ? Banner::Kind::error : Banner::Kind::info;
        addSection(content, new Banner(kind, *shown.unavailableReason), QStringLiteral("availability"));
    }
    // Reached when the live load failed but the model is known all the same, so the page stays and
    // offers a retry. For an unknown model the same message appears in the not-found view.
    if (const std::optional<QString> error = loadError()) {
        addSection(
            content,
            new Banner(Banner::Kind::warning,
                       QStringLiteral("Les données en direct n'ont pas pu être chargées\u00A0: ") + *error,
                       QStringLiteral("Réessayer"), [this] { retry(); }),
            QStringLiteral("load-error"));
    }
    appendCatalogueSections(shown, content);
    appendLiveSections(shown, content);
    if (loading() && currentDetail() == nullptr) {
        addSection(content,
                   loadingRow(12, QStringLiteral("Chargement des données en direct…"),
                              DesignTokens::font(FontRole::label), nullptr),
                   QStringLiteral("live-loading"));
    }
    // Spare height goes below the sections. (An alignment on the layout would give it its preferred
    // height, shorter than the wrapped texts need, and squeeze them.)
    column->addStretch(1);
    // The old content is taken out first because setWidget() would delete it on the spot. The
    // rebuild may have been started by a button inside it, such as the retry button, whose click
    // handler is still running, so its deletion waits for the event loop.
    QWidget* old = m_scroll->takeWidget();
    m_scroll->setWidget(content);
    m_content = content;
    if (old != nullptr) {
        old->deleteLater();
    }
    // The scroll bar keeps the value within its range, so a position beyond the end of a shorter
    // page becomes that page's end.
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

// These sections need no live detail, so they are there from the first rebuild of a listed model.
// The facts section is always added; description and prices appear only when there is something to
// put in them.
void ModelDetailView::appendCatalogueSections(const AIModel& shown, QWidget* content) {
    if (shown.description && !shown.description->isEmpty()) {
        addSection(content,
                   new DetailSection(QStringLiteral("Description"), descriptionSource(shown),
                                     ModelDetailSections::descriptionBody(*shown.description)),
                   QStringLiteral("description"));
    }
    // Null without an explorer, or once it has been destroyed. The rules the page fetched itself
    // are handed over beside it.
    const QMap<QString, QString>* explorerRules = m_explorer ? &m_explorer->categoryRules() : nullptr;
    addSection(
        content,
        new DetailSection(QStringLiteral("Faits"), factsSource(shown),
                          ModelDetailSections::factsBody(modelFactRows(shown), supportedCapabilities(shown),
                                                         shown, explorerRules, m_rules)),
        QStringLiteral("facts"));
    const PriceInputs prices = priceInputs(shown);
    if (prices.shown()) {
        addSection(content,
                   new DetailSection(QStringLiteral("Prix publiés"), pricesSource(shown),
                                     ModelDetailSections::pricesBody(prices)),
                   QStringLiteral("prices"));
    }
}

// All but the last section come from the live detail and are absent until it arrives for the shown
// id. Each part of the detail is optional by itself, so any mix of sections can result.
void ModelDetailView::appendLiveSections(const AIModel& shown, QWidget* content) {
    if (const ModelDetail* detail = currentDetail()) {
        if (detail->params) {
            // No section is added when the builder returns null, which can happen even though the
            // parameters are present.
            if (QWidget* section = ModelDetailSections::parametersSection(*detail->params)) {
                addSection(content, section, QStringLiteral("parameters"));
            }
        }
        if (detail->measured) {
            // An empty source is turned into an absent one, so that the section is given no source
            // line rather than a blank one.
            const QString& source = detail->measured->source;
            addSection(content,
                       new DetailSection(QStringLiteral("Mesuré sur ce compte"),
                                         source.isEmpty() ? std::nullopt : std::optional<QString>(source),
                                         ModelDetailLiveSections::measuredBody(*detail->measured)),
                       QStringLiteral("measured"));
        }
        if (detail->endpoints && !detail->endpoints->list.isEmpty()) {
            const QString& source = detail->endpoints->source;
            addSection(content,
                       new DetailSection(QStringLiteral("Points de terminaison en direct"),
                                         source.isEmpty() ? std::nullopt : std::optional<QString>(source),
                                         ModelDetailLiveSections::endpointsTable(detail->endpoints->list)),
                       QStringLiteral("endpoints"));
        }
        const QList<ModelDetail::BenchmarkSource> sources = benchmarkSources(detail->model);
        if (!sources.isEmpty()) {
            addSection(content,
                       new DetailSection(
                           QStringLiteral("Bancs d'essai tiers"),
                           QStringLiteral("Transmis par le catalogue OpenRouter, non vérifiés par Parlane"),
                           ModelDetailLiveSections::benchmarkSourcesBody(sources)),
                       QStringLiteral("benchmarks"));
        }
        if (!detail->twins.isEmpty()) {
            // The callback is stored in the twins' widgets and then posted to the event loop, so
            // it holds a guarded pointer and tests it both when clicked and when the posted call
            // runs.
            QPointer<ModelDetailView> page(this);
            const auto open = [page](const QString& id) {
                if (page) {
                    // The button that asks is destroyed by the rebuild: open from the event loop.
                    QMetaObject::invokeMethod(
                        page,
                        [page, id] {
                            if (page) {
                                page->openTwin(id);
                            }
                        },
                        Qt::QueuedConnection);
                }
            };
            addSection(content,
                       new DetailSection(
                           QStringLiteral("Même modèle par une autre route"),
                           QStringLiteral("Registre de Parlane"),
                           ModelDetailLiveSections::twinsBody(detail->twins, m_environment.catalog(), open)),
                       QStringLiteral("twins"));
        }
    }
    // Stands outside the block above because it reads the shown model and not the live detail: a
    // catalogue entry with a local bench shows it while the load is running or after it has
    // failed.
    if (shown.benchmark) {
        addSection(content,
                   new DetailSection(QStringLiteral("Banc d'essai local"), localBenchSource(shown),
                                     ModelDetailLiveSections::localBenchBody(
                                         *shown.benchmark, orderedTestKeys(shown.benchmark->perTest))),
                   QStringLiteral("local-bench"));
    }
}

} // namespace parlane
