// The research screen's right-hand column: the form, the notices of the live connection and the run
// area, bound to the view model.
#include "library/ResearchScreen.h"

#include "catalog/CatalogStore.h"
#include "design/ActivityIndicator.h"
#include "design/Banner.h"
#include "design/CardFrame.h"
#include "design/EmptyStateView.h"
#include "design/ToastCenter.h"
#include "design/TokenLabel.h"
#include "design/WidgetVisibility.h"
#include "library/ResearchForm.h"
#include "library/ResearchRunListModel.h"
#include "library/ResearchViewModel.h"
#include "models/Provider.h"
#include "services/AppEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace parlane {

namespace {

// The column's spare height goes to the stretch at its end, so without a minimum these pages would
// shrink to the height of their content.
constexpr int kEmptyMinimumHeight = 260;
constexpr int kLoadingMinimumHeight = 200;

} // namespace

// Takes the pointer by reference so that the member itself becomes null; updateNotices() and
// notices() read null as "not shown". Hiding first makes the banner disappear at once, ahead of
// its deletion. A null banner is left as it is.
void ResearchScreen::dropBanner(Banner*& banner) {
    // The banner's own button may be what led here: it goes once the event loop is back.
    if (banner) {
        banner->hide();
        banner->deleteLater();
        banner = nullptr;
    }
}

// Creates m_form and m_noticeColumn here and, through buildRunArea(), m_actions and m_runView. The
// connect functions and the first updates depend on these, so this must run before them.
QWidget* ResearchScreen::buildDetailColumn() {
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("research-detail"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The page follows the viewport's width, which both the wrapping and the centring below rely
    // on.
    m_scroll->setWidgetResizable(true);
    // The column wraps what it can; what still does not fit a narrow window scrolls sideways.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // With the bar always there, the width left for the page does not change when a growing report
    // passes the viewport's height, so its text is not wrapped anew at that moment.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    // The page grows at its end while a run is followed: what it drew stays put (see ResearchRunView).
    page->setAttribute(Qt::WA_StaticContents);
    auto* centring = new QHBoxLayout(page);
    centring->setContentsMargins(0, 0, 0, 0);
    // The column has the sole stretch factor, so it takes the width first, up to its maximum; what
    // is left is shared by the two empty stretches. A 1200 px page gives a 980 px column with
    // about 110 px on each side, and an 800 px page is filled by the column.
    centring->addStretch(0);
    auto* columnWidget = new QWidget(page);
    columnWidget->setMaximumWidth(detailMaximumWidth);
    columnWidget->setAttribute(Qt::WA_StaticContents);
    auto* column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    centring->addWidget(columnWidget, 1);
    centring->addStretch(0);

    m_form = new ResearchForm;
    column->addWidget(new CardFrame(m_form, 14, columnWidget));
    auto* notices = new QWidget(columnWidget);
    m_noticeColumn = new QVBoxLayout(notices);
    m_noticeColumn->setContentsMargins(0, 0, 0, 0);
    m_noticeColumn->setSpacing(8);
    column->addWidget(notices);
    column->addWidget(buildRunArea(columnWidget));
    // Takes up spare height, so that short content stays at the top.
    column->addStretch(1);
    // Done last because QScrollArea needs the widget's layout to be in place when it receives it.
    // It also takes ownership of the page, which was made without a parent.
    m_scroll->setWidget(page);
    return m_scroll;
}

// Stacks four siblings: the run view, the loading page, the error page and the empty page.
// updateRunArea() shows one at a time. The run view serves both the followed run and a stored one,
// with other values and actions.
QWidget* ResearchScreen::buildRunArea(QWidget* parent) {
    auto* area = new QWidget(parent);
    area->setAttribute(Qt::WA_StaticContents);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Made before the run view, which receives it in its constructor.
    m_actions = new ResearchActions;
    m_runView = new ResearchRunView(m_environment.catalog(), m_actions, area);
    column->addWidget(m_runView);

    m_detailLoading = new QWidget(area);
    m_detailLoading->setMinimumHeight(kLoadingMinimumHeight);
    auto* loading = new QVBoxLayout(m_detailLoading);
    loading->addStretch(1);
    loading->addWidget(new ActivityIndicator(20, m_detailLoading), 0, Qt::AlignHCenter);
    auto* loadingText =
        new TokenLabel(ColorRole::text2, DesignTokens::font(FontRole::callout), m_detailLoading);
    loadingText->setText(QStringLiteral("Chargement de la recherche…"));
    loading->addWidget(loadingText, 0, Qt::AlignHCenter);
    loading->addStretch(1);
    column->addWidget(m_detailLoading);

    // The page is permanent but starts without content; updateDetailError() puts a banner into its
    // layout for each new error.
    m_detailErrorPage = new QWidget(area);
    auto* errorColumn = new QVBoxLayout(m_detailErrorPage);
    errorColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_detailErrorPage);

    m_detailEmpty = new EmptyStateView(
        QStringLiteral("doc.text.magnifyingglass"), QStringLiteral("Lance une recherche ou ouvre un rapport"),
        QStringLiteral(
            "Les rapports citent des sources vérifiables et distinguent preuves, interprétation et "
            "spéculation."),
        area);
    m_detailEmpty->setObjectName(QStringLiteral("research-empty"));
    m_detailEmpty->setMinimumHeight(kEmptyMinimumHeight);
    column->addWidget(m_detailEmpty);
    return area;
}

// Edits go to the model and come back through updateForm(), so the form ends up showing what the
// model holds.
void ResearchScreen::connectForm() {
    connect(m_form, &ResearchForm::questionEdited, m_model, &ResearchViewModel::setQuestion);
    connect(m_form, &ResearchForm::modelChosen, m_model, &ResearchViewModel::setModelId);
    connect(m_form, &ResearchForm::depthChosen, this, [this](const QString& raw) {
        // The form sends the depth as a string; one that names no known depth is ignored and the
        // model keeps its value.
        if (const std::optional<ResearchDepth> depth = researchDepthFromRawValue(raw)) {
            m_model->setDepth(*depth);
        }
    });
    connect(m_form, &ResearchForm::startRequested, m_model, [this] { m_model->start(); });
}

// Each handler reads the model when the button is pressed, not when it is connected, so it acts on
// the run shown at that moment. Without such a run it does nothing.
void ResearchScreen::connectActions() {
    connect(m_actions, &ResearchActions::cancelFollowed, m_model, [this] { m_model->cancel(); });
    connect(m_actions, &ResearchActions::stopFollowing, m_model, [this] { m_model->stopFollowing(); });
    connect(m_actions, &ResearchActions::reload, m_model, [this] {
        // A followed run can still be without an id, and then there is no stored state to load.
        if (m_model->live() && m_model->live()->id) {
            m_model->loadDetail(*m_model->live()->id, true);
        }
    });
    connect(m_actions, &ResearchActions::followStored, m_model, [this] {
        // Following and cancelling a stored run both need its `live` value as well as the run
        // itself, hence the double condition here and in the next handler.
        if (const auto& run = m_model->detail(); run && run->live) {
            m_model->follow(*run->live, *run);
        }
    });
    connect(m_actions, &ResearchActions::cancelStored, m_model, [this] {
        if (const auto& run = m_model->detail(); run && run->live) {
            m_model->cancelRun(*run->live);
        }
    });
    connect(m_actions, &ResearchActions::resume, m_model, [this] {
        if (const auto& run = m_model->detail()) {
            m_model->resume(*run);
        }
    });
    connect(m_actions, &ResearchActions::copyReport, this, &ResearchScreen::copyReport);
    connect(m_actions, &ResearchActions::exportRequested, m_model, [this](const QString& format) {
        if (const auto& run = m_model->detail()) {
            m_model->exportRun(*run, format);
        }
    });
    connect(m_actions, &ResearchActions::openConversation, this, &ResearchScreen::openConversation);
    // Goes through the confirmation box instead of straight to the model, as the row menu does.
    connect(m_actions, &ResearchActions::deleteRequested, this, [this] {
        if (const auto& run = m_model->detail()) {
            confirmDeletion(*run);
        }
    });
}

// Ties each model signal to the parts of the screen that read the changed value. An update reads
// the model afresh and takes no data from the signal, so running one more often than needed gives
// the same result. A new value used by an update function needs its signal added here, or the
// screen will show the old one.
void ResearchScreen::connectModel() {
    ResearchViewModel* model = m_model;
    // The braced list works only while the signals have the same member-pointer type; a signal
    // with other parameters needs a connect call of its own.
    for (auto signal : {&ResearchViewModel::questionChanged, &ResearchViewModel::modelIdChanged,
                        &ResearchViewModel::depthChanged}) {
        connect(model, signal, this, &ResearchScreen::updateForm);
    }
    for (auto signal : {&ResearchViewModel::runsChanged, &ResearchViewModel::runsLoadingChanged,
                        &ResearchViewModel::selectedIdChanged}) {
        connect(model, signal, this, &ResearchScreen::updateRuns);
    }
    connect(model, &ResearchViewModel::runsErrorChanged, this, &ResearchScreen::updateRunsError);
    // Following a run touches the form, the rows that can be opened, and the status and actions of
    // the run area, so they are refreshed together.
    connect(model, &ResearchViewModel::runningChanged, this, [this] {
        updateForm();
        updateRuns();
        updateNotices();
        updateRunArea();
    });
    for (auto signal : {&ResearchViewModel::errorTextChanged, &ResearchViewModel::connectionLostChanged,
                        &ResearchViewModel::reconnectingChanged}) {
        // The run area is included because connectionLost() is passed to followedValues() and so
        // changes what the run view shows.
        connect(model, signal, this, [this] {
            updateNotices();
            updateRunArea();
        });
    }
    connect(model, &ResearchViewModel::liveChanged, this, &ResearchScreen::updateRunArea);
    for (auto signal : {&ResearchViewModel::detailChanged, &ResearchViewModel::detailLoadingChanged,
                        &ResearchViewModel::stoppingChanged, &ResearchViewModel::exportingChanged}) {
        connect(model, signal, this, &ResearchScreen::updateRunArea);
    }
    connect(model, &ResearchViewModel::detailErrorChanged, this, &ResearchScreen::updateDetailError);
}

// Runs once from the constructor and again on each catalogue change. `ids` is filled in step with
// the options and kept, so that the next call can tell whether the set has changed.
void ResearchScreen::updateModelOptions() {
    QList<ResearchForm::ModelOption> options;
    QStringList ids;
    for (const AIModel& model : m_environment.catalog().selectableModels()) {
        options.append(
            {model.id, model.shortName() + QStringLiteral(" — ") + Provider::displayName(model.provider)});
        ids.append(model.id);
    }
    m_form->setModelOptions(options);
    // A new set of selectable models may have dropped the chosen one; the first display is checked
    // by the appearance.
    const bool changed = ids != m_selectableIds;
    m_selectableIds = ids;
    if (changed && m_optionsShown) {
        ensureModel();
    }
    m_optionsShown = true;
    // The options have just been replaced, so the choice is set again from the model, including
    // one that ensureModel() may have made.
    m_form->setModelId(m_model->modelId());
}

// Keeps the chosen model as long as it is selectable. Otherwise it takes the one the catalogue
// resolves without a preference, or an empty id when there is none. Call it once the catalogue is
// loaded.
void ResearchScreen::ensureModel() {
    CatalogStore& catalog = m_environment.catalog();
    const QString chosen = m_model->modelId();
    const auto& selectable = catalog.selectableModels();
    const bool known = std::any_of(selectable.begin(), selectable.end(),
                                   [&chosen](const AIModel& model) { return model.id == chosen; });
    if (!known) {
        m_model->setModelId(catalog.resolvedModelId(std::nullopt).value_or(QString()));
    }
}

void ResearchScreen::updateForm() {
    m_form->setQuestion(m_model->question());
    m_form->setModelId(m_model->modelId());
    m_form->setDepth(rawValue(m_model->depth()));
    // No signal for canStart() is connected, so it is read again on each change of question,
    // model, depth or running state.
    m_form->setCanStart(m_model->canStart());
    m_form->setRunning(m_model->running());
}

QList<Banner*> ResearchScreen::notices() const {
    QList<Banner*> shown;
    // Same order as on screen: error, lost connection, reconnecting.
    for (Banner* banner : {m_errorNotice, m_lostNotice, m_reconnectingNotice}) {
        if (banner) {
            shown.append(banner);
        }
    }
    return shown;
}

// Rebuilds a banner only when its state differs from what is shown, so repeated signals don't make
// it flicker or replace a button in use. The error is compared by its text; the other two have
// fixed texts, so their presence is enough.
void ResearchScreen::updateNotices() {
    const std::optional<QString>& error = m_model->errorText();
    // True when there is no error, when no banner is shown yet, or when the text has changed. An
    // error "A" followed by "B" drops the first banner and puts the second at the top.
    if (!error || !m_errorNotice || m_errorNotice->text() != *error) {
        dropBanner(m_errorNotice);
        if (error) {
            m_errorNotice = new Banner(Banner::Kind::error, *error, std::nullopt, {},
                                       [this] { m_model->dismissError(); });
            m_errorNotice->setObjectName(QStringLiteral("research-error-notice"));
            m_noticeColumn->insertWidget(0, m_errorNotice);
        }
    }
    const bool lost = m_model->connectionLost();
    if (lost != (m_lostNotice != nullptr)) {
        dropBanner(m_lostNotice);
        if (lost) {
            m_lostNotice = new Banner(
                Banner::Kind::warning,
                QStringLiteral(
                    "Connexion perdue. La recherche continue sur le serveur\u00A0; son état enregistré peut "
                    "être rechargé."),
                QStringLiteral("Recharger"), [this] { m_model->reloadAfterConnectionLoss(); });
            m_lostNotice->setObjectName(QStringLiteral("research-lost-notice"));
            // Right after the error banner if there is one, else first. A dropped banner stays in
            // the layout until it is deleted, but hidden and after the new one, so the visible
            // order holds.
            m_noticeColumn->insertWidget(m_errorNotice ? 1 : 0, m_lostNotice);
        }
    }
    const bool reconnecting = m_model->isReconnecting();
    if (reconnecting != (m_reconnectingNotice != nullptr)) {
        dropBanner(m_reconnectingNotice);
        if (reconnecting) {
            m_reconnectingNotice =
                new Banner(Banner::Kind::info,
                           QStringLiteral("Connexion interrompue\u00A0: reconnexion au flux en cours…"));
            m_reconnectingNotice->setObjectName(QStringLiteral("research-reconnecting-notice"));
            m_noticeColumn->addWidget(m_reconnectingNotice);
        }
    }
    // With no banner the container is hidden too; left visible, it would add a second 16 px gap
    // between the form and the run area.
    setShown(m_noticeColumn->parentWidget(), !notices().isEmpty());
}

// The first match wins. A followed run hides a stored one, and a stored run stays visible while it
// is being reloaded or after a reload fails; the loading and error pages are for when there is no
// run to show.
ResearchScreen::RunArea ResearchScreen::runArea() const {
    if (m_model->live()) {
        return RunArea::followed;
    }
    if (m_model->detail()) {
        return RunArea::stored;
    }
    if (m_model->detailLoading()) {
        return RunArea::loading;
    }
    return m_model->detailError() ? RunArea::error : RunArea::empty;
}

void ResearchScreen::updateRunArea() {
    const RunArea area = runArea();
    if (area == RunArea::followed) {
        // runArea() answers `followed` only when live() holds a value, and `stored` only when
        // detail() does, so both can be dereferenced without another check.
        const ResearchLive& live = *m_model->live();
        m_runView->setValues(followedValues(live, m_model->running(), m_model->connectionLost()));
        m_actions->setState(followedActions(live, m_model->running(), m_model->stopping()));
    } else if (area == RunArea::stored) {
        const ResearchRun& run = *m_model->detail();
        m_runView->setValues(storedValues(run));
        m_actions->setState(storedActions(run, m_model->exporting()));
    }
    // Comes after the values are set, so the run view does not appear with those of the previous
    // run.
    setShown(m_runView, area == RunArea::followed || area == RunArea::stored);
    setShown(m_detailLoading, area == RunArea::loading);
    setShown(m_detailErrorPage, area == RunArea::error);
    setShown(m_detailEmpty, area == RunArea::empty);
}

void ResearchScreen::updateDetailError() {
    const std::optional<QString>& error = m_model->detailError();
    // The banner's text has a fixed introduction before the error, so the two are compared by
    // their ending: an error "délai dépassé" matches a banner that closes with those words.
    if (m_detailError && error && m_detailError->text().endsWith(*error)) {
        return;
    }
    dropBanner(m_detailError);
    if (error) {
        m_detailError = new Banner(Banner::Kind::error,
                                   QStringLiteral("Impossible d'ouvrir la recherche\u00A0: ") + *error,
                                   QStringLiteral("Réessayer"), [this] {
                                       // The selection is read when the button is pressed, so the
                                       // retry opens the run selected at that time.
                                       if (const auto& id = m_model->selectedId()) {
                                           m_model->loadDetail(*id, true);
                                       }
                                   });
        m_detailError->setObjectName(QStringLiteral("research-detail-error"));
        m_detailErrorPage->layout()->addWidget(m_detailError);
    }
    // An error that comes or goes can switch the area between the error page and the empty page.
    updateRunArea();
}

// Works on the stored run alone. A missing or empty report returns early, so the clipboard keeps
// its content and no toast claims a copy.
void ResearchScreen::copyReport() {
    const auto& run = m_model->detail();
    if (!run || !run->report || run->report->isEmpty()) {
        return;
    }
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(*run->report);
    m_environment.toasts().show(QStringLiteral("Rapport copié"));
}

// Does nothing for a run that has no conversation attached.
void ResearchScreen::openConversation() {
    const auto& run = m_model->detail();
    if (run && run->conversationId) {
        m_environment.requestNavigation(*run->conversationId);
    }
}

} // namespace parlane
