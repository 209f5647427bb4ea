/*
 * Builds the widgets once, then redraws from the model whenever it signals. A change of the list
 * goes through refresh(), which rebuilds the tags and the rows and picks what the pane displays; a
 * change of the filter rebuilds the rows, and the tag bar if the selected tag differs. User input
 * never edits the widgets' data directly: it calls the model, whose signal leads back to a
 * rebuild. The sheets and the delete confirmation hold guarded pointers to the model, so a late
 * answer from them does nothing to a model that is gone.
 */
#include "library/PromptsScreen.h"

#include "cache/SyncInvalidation.h"
#include "chat/PromptFillSheet.h"
#include "design/DesignTokens.h"
#include "design/EmptyStateView.h"
#include "design/FormControls.h"
#include "design/Hairline.h"
#include "design/IconButton.h"
#include "design/IconTable.h"
#include "design/TokenPalette.h"
#include "library/DeleteConfirmation.h"
#include "library/LazyCardList.h"
#include "library/LibraryListPane.h"
#include "library/PromptEditorSheet.h"
#include "library/PromptRow.h"
#include "library/TagChip.h"
#include "services/AppEnvironment.h"
#include "services/LibraryScreen.h"
#include "services/SyncCoordinator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlane {
namespace {

constexpr int promptsScreenEstimatedRowHeight = 150;

} // namespace

void PromptsScreen::install(AppEnvironment& environment) {
    // The factory and the composer callback keep this pointer, so the environment must outlive
    // every screen made here.
    AppEnvironment* shared = &environment;
    LibraryScreen::setScreenFactory(LibrarySection::prompts, [shared](WindowModel&, QWidget* parent) {
        auto* screen =
            new PromptsScreen({shared->api(), shared->catalog(), shared->toasts(),
                               [shared](const QString& text) { shared->setPendingComposerText(text); }},
                              parent);
        // The screen is the receiver, so Qt drops the connection when the screen is destroyed.
        connect(&shared->sync(), &SyncCoordinator::syncApplied, screen, &PromptsScreen::syncApplied);
        return screen;
    });
}

// The screen keeps its own copy of the services because the editor sheet needs them too. The model
// is created before any widget, and its signals are connected once all the parts exist, since the
// rebuilds touch most of them.
PromptsScreen::PromptsScreen(PromptsModel::Services services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_model(new PromptsModel(services, this)) {
    setObjectName(u"prompts-screen"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());

    m_tagScroller = new QScrollArea(this);
    m_tagScroller->setObjectName(u"prompts-tag-bar"_s);
    m_tagScroller->setFrameShape(QFrame::NoFrame);
    m_tagScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tagScroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tagScroller->setWidgetResizable(true);
    m_tagScroller->viewport()->setAutoFillBackground(false);
    // Made without a parent: setWidget() below hands it to the scroll area, which then owns it.
    // The layout is installed before that call, as QScrollArea requires.
    m_tagBar = new QWidget;
    m_tagRow = new QHBoxLayout(m_tagBar);
    m_tagRow->setContentsMargins(16, 0, 16, 10);
    m_tagRow->setSpacing(6);
    m_tagScroller->setWidget(m_tagBar);
    column->addWidget(m_tagScroller);
    column->addWidget(new Hairline(this));

    // Holds two pages, the cards and the "no results" view. It is itself the list content of the
    // pane, whose empty view is for having no prompts at all, not for a search that matches none.
    m_listStack = new QStackedWidget;
    m_list = new LazyCardList(promptsScreenEstimatedRowHeight);
    m_list->setObjectName(u"prompts-list"_s);
    m_listStack->addWidget(m_list);
    m_noResults = new EmptyStateView(u"magnifyingglass"_s, u"Aucun résultat"_s,
                                     u"Aucun prompt ne correspond à cette recherche."_s);
    m_noResults->setObjectName(u"prompts-no-results"_s);
    m_listStack->addWidget(m_noResults);
    auto* empty = new EmptyStateView(u"text.quote"_s, u"Aucun prompt"_s,
                                     u"Enregistre ici les consignes que tu réutilises souvent."_s);
    m_pane = new LibraryListPane(m_listStack, empty, u"Prompts indisponibles"_s, this);
    column->addWidget(m_pane, 1);

    connect(m_model, &PromptsModel::promptsChanged, this, &PromptsScreen::refresh);
    // A keystroke changes only the rows; the tag bar follows the list and the selected tag.
    connect(m_model, &PromptsModel::filterChanged, this, [this] {
        if (m_model->tag() != m_barTag) {
            rebuildTags();
        }
        rebuildRows();
    });
    // Nothing is loaded yet, so this first call puts the pane in its loading state; the request
    // itself starts in showEvent().
    refresh();
}

QWidget* PromptsScreen::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(10);

    auto* field = new QFrame(header);
    field->setObjectName(u"prompts-search-field"_s);
    field->setMaximumWidth(searchMaximumWidth);
    // The style is given as a function so that the colours can be worked out again from the
    // current tokens.
    TokenPalette::followStyleSheet(field, [] {
        return u"#prompts-search-field { background: %1; border: 1px solid %2; border-radius: 8px; }"_s.arg(
            DesignTokens::shared().color(ColorRole::surface2).name(),
            DesignTokens::shared().color(ColorRole::border).name());
    });
    auto* fieldRow = new QHBoxLayout(field);
    fieldRow->setContentsMargins(8, 5, 8, 5);
    fieldRow->setSpacing(6);
    auto* glass = new QLabel(field);
    TokenPalette::symbol(glass, u"magnifyingglass"_s, 13, ColorRole::text2);
    fieldRow->addWidget(glass);
    m_search = new QLineEdit(field);
    m_search->setObjectName(u"prompts-search"_s);
    m_search->setPlaceholderText(u"Rechercher un prompt"_s);
    m_search->setFrame(false);
    m_search->setStyleSheet(u"background: transparent;"_s);
    fieldRow->addWidget(m_search, 1);
    // Clearing the field fires textChanged, so the handler below hides this button and empties the
    // model's query; nothing more is needed here.
    m_clearSearch = new IconButton(
        u"xmark.circle.fill"_s, u"Effacer la recherche"_s, IconButton::Role::none,
        [this] { m_search->clear(); }, field);
    m_clearSearch->hide();
    fieldRow->addWidget(m_clearSearch);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_clearSearch->setVisible(!text.isEmpty());
        // Each edit filters the loaded list in memory and sends no request.
        m_model->setQuery(text);
    });
    row->addWidget(field, 1);
    row->addStretch(0);

    row->addWidget(new IconButton(
        u"arrow.clockwise"_s, u"Actualiser les prompts"_s, IconButton::Role::none,
        [this] { m_model->load(); }, header));
    m_create = new QPushButton(u"Nouveau prompt"_s, header);
    m_create->setObjectName(u"prompt-create"_s);
    m_create->setIcon(QIcon(
        IconTable::pixmap(u"plus"_s, 14, DesignTokens::shared().color(ColorRole::bg), devicePixelRatioF())));
    FormControls::stylePrimaryButton(m_create, 30);
    connect(m_create, &QPushButton::clicked, this, [this] { openEditor(PromptDraft::makeNew()); });
    row->addWidget(m_create);
    return header;
}

QList<TagChip*> PromptsScreen::tagChips() const {
    return m_tagBar->findChildren<TagChip*>(Qt::FindDirectChildrenOnly);
}

PromptEditorSheet* PromptsScreen::editor() const {
    return m_editor;
}

PromptFillSheet* PromptsScreen::fillSheet() const {
    return m_fill;
}

// Every show event asks for a new list. The model's loaded flag stays set after the first answer,
// so on later shows the previous cards remain visible while the request runs.
void PromptsScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_model->load();
}

void PromptsScreen::syncApplied(const SyncInvalidation& invalidation) {
    SyncCoordinator::dispatch(
        invalidation, [](const SyncInvalidation& change) { return change.prompts; },
        [this] { m_model->load(); });
}

void PromptsScreen::refresh() {
    rebuildTags();
    rebuildRows();
    // Tests the whole list, not the filtered one. With 12 prompts and a search that matches none,
    // the pane stays on the list and rebuildRows() switches the stack to "no results".
    const bool any = !m_model->prompts().isEmpty();
    using Display = LibraryListPane::Display;
    // The order of the cases matters: before the first answer the list is empty too, and must show
    // as loading, not as empty. Likewise the failed case is tested before falling back to empty.
    m_pane->setDisplay(!m_model->loaded()  ? Display::loading
                       : any               ? Display::list
                       : m_model->failed() ? Display::failed
                                           : Display::empty);
}

// Replaces the whole bar, so it can run from a click on one of its own chips: the chip calls the
// model, and filterChanged leads back here.
void PromptsScreen::rebuildTags() {
    for (TagChip* chip : tagChips()) {
        // deleteLater() leaves the chip alive until control is back in the event loop, which a
        // chip still handling its click needs. Hiding it keeps it from showing beside the new ones
        // meanwhile.
        chip->hide();
        chip->deleteLater();
    }
    // takeAt() gives up ownership of the layout item, so it is deleted here. That frees the item,
    // including the trailing stretch, but not the chip it pointed to.
    while (QLayoutItem* item = m_tagRow->takeAt(0)) {
        delete item;
    }
    const QStringList tags = m_model->allTags();
    m_tagScroller->setVisible(!tags.isEmpty());
    if (tags.isEmpty()) {
        return;
    }
    const std::optional<QString> selected = m_model->tag();
    // Remembered so that the filterChanged handler can tell a new tag from a mere change of the
    // search text.
    m_barTag = selected;
    // "Tous" is lit when no tag is selected, and pressing it clears the filter.
    auto* all = new TagChip(
        u"Tous"_s, !selected, [this] { m_model->setTag(std::nullopt); }, m_tagBar);
    m_tagRow->addWidget(all);
    for (const QString& tag : tags) {
        m_tagRow->addWidget(new TagChip(
            u"#"_s + tag, selected == tag, [this, tag] { m_model->toggleTag(tag); }, m_tagBar));
    }
    m_tagRow->addStretch(1);
    const QMargins margins = m_tagRow->contentsMargins();
    // The bar is made exactly one chip high plus the row's margins: a chip of 24 would give 24 + 0
    // + 10 = 34. The vertical scroll bar is off, so a smaller height would cut the chips.
    m_tagScroller->setFixedHeight(all->sizeHint().height() + margins.top() + margins.bottom());
}

void PromptsScreen::rebuildRows() {
    // Kept as a member because the row builder below reads it by index after this method has
    // returned. It must keep the order of the ids passed to setRows().
    m_shown = m_model->filtered();
    m_listStack->setCurrentWidget(m_shown.isEmpty() ? static_cast<QWidget*>(m_noResults) : m_list);
    QStringList ids;
    ids.reserve(m_shown.size());
    for (const Prompt& prompt : m_shown) {
        ids.append(prompt.id);
    }
    // Taken once, so that all rows of this rebuild measure against the same moment, whenever each
    // is built.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    m_list->setRows(ids, [this, now](qsizetype index, QWidget* parent) -> QWidget* {
        // A copy, captured by value in the actions: m_shown is replaced at the next rebuild, and a
        // reference into it would dangle.
        const Prompt prompt = m_shown[index];
        PromptRow::Actions actions;
        actions.onUse = [this, prompt] { useOrFill(prompt); };
        actions.onCopy = [this, prompt] { m_model->copy(prompt); };
        actions.onFavorite = [this, prompt] { m_model->toggleFavorite(prompt); };
        actions.onEdit = [this, prompt] { openEditor(PromptDraft::fromPrompt(prompt)); };
        actions.onDelete = [this, prompt] { confirmDelete(prompt); };
        // Uses setTag() and not toggleTag(), so pressing the tag already selected on a card keeps
        // the filter; the tag bar's chips are the ones that clear it.
        actions.onTag = [this](const QString& tag) { m_model->setTag(tag); };
        return new PromptRow(prompt, m_model->tag(), actions, now, parent);
    });
}

// A prompt without variables is used at once with its body as the text. Otherwise the sheet
// supplies the filled text, and the use is counted only when its callback runs, so closing the
// sheet without it counts nothing.
void PromptsScreen::useOrFill(const Prompt& prompt) {
    if (!PromptsModel::needsFilling(prompt)) {
        m_model->use(prompt, prompt.body);
        return;
    }
    // m_fill is a QPointer, so it reads null once a closed sheet has been deleted. A sheet still
    // open is closed before its pointer is overwritten.
    if (m_fill) {
        m_fill->close();
    }
    QPointer<PromptsModel> model(m_model);
    m_fill = new PromptFillSheet(
        prompt,
        [model, prompt](const QString& text) {
            if (model) {
                model->use(prompt, text);
            }
        },
        this);
    m_fill->setAttribute(Qt::WA_DeleteOnClose);
    m_fill->open();
}

// Serves both creation, with a new draft, and editing, with a draft made from the prompt. As with
// the fill sheet, an editor still open is closed first.
void PromptsScreen::openEditor(const PromptDraft& draft) {
    if (m_editor) {
        m_editor->close();
    }
    QPointer<PromptsModel> model(m_model);
    m_editor = new PromptEditorSheet(
        draft, {m_services.api, m_services.catalog, m_services.toasts},
        [model](std::function<void()> done) {
            if (model) {
                model->reload(done);
            } else {
                done();
            }
        },
        this);
    m_editor->setAttribute(Qt::WA_DeleteOnClose);
    m_editor->open();
}

// Deletion starts only from the confirmation's callback. It captures a copy of the prompt, since
// the row that asked may have been rebuilt by then, and needs no completion because remove()
// updates the list and loads again itself.
void PromptsScreen::confirmDelete(const Prompt& prompt) {
    QPointer<PromptsModel> model(m_model);
    DeleteConfirmation::open(this, DeleteConfirmation::title(u"Supprimer le prompt"_s, prompt.title),
                             u"Cette action est définitive."_s, u"Supprimer"_s, [model, prompt] {
                                 if (model) {
                                     model->remove(prompt);
                                 }
                             });
}

} // namespace parlane
