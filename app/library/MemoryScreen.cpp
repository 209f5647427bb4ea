/*
 * Shows the memories as a searchable, filtered list grouped by status, with the editor and the
 * delete confirmation opened over it. Control flows in a loop: the widgets call the model, and the
 * model's signals come back to refresh segments, rows and the page on view. Rows are made in two
 * steps: rebuildRows lays out plain entries and ids, then makeEntry turns an entry into a widget
 * when the list asks for it. Cards handed to keepRow wait in a bounded store, from which makeEntry
 * takes them again if nothing but their age has changed. Loading begins with the first show, not
 * with construction.
 */
#include "library/MemoryScreen.h"

#include "cache/SyncInvalidation.h"
#include "design/ActivityIndicator.h"
#include "design/DesignTokens.h"
#include "design/EmptyStateView.h"
#include "design/FormControls.h"
#include "design/Hairline.h"
#include "design/IconButton.h"
#include "design/IconTable.h"
#include "design/SegmentedControl.h"
#include "design/TokenLabel.h"
#include "design/TokenPalette.h"
#include "library/DeleteConfirmation.h"
#include "library/LazyCardList.h"
#include "library/MemoryEditorSheet.h"
#include "library/MemoryRow.h"
#include "library/MemoryTexts.h"
#include "services/AppEnvironment.h"
#include "services/LibraryScreen.h"
#include "services/SyncCoordinator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlane {

namespace {

constexpr int estimatedRowHeight = 120;
// Enough for the rows near the view under each filter.
constexpr qsizetype keptRowLimit = 120;
// Section ids cannot be taken for a memory's: a server id holds no control character.
const QString sectionPrefix = u"\u0001section:"_s;

} // namespace

// The factory keeps a pointer to the environment and uses it each time a screen is made, so the
// environment must outlive the factory.
void MemoryScreen::install(AppEnvironment& environment) {
    AppEnvironment* shared = &environment;
    LibraryScreen::setScreenFactory(LibrarySection::memory, [shared](WindowModel&, QWidget* parent) {
        auto* screen = new MemoryScreen({shared->api(), shared->toasts(), shared->clock(), {}}, parent);
        // Each screen has its own model, connected here to the shared coordinator; Qt drops the
        // connection when either of the two is destroyed.
        connect(&shared->sync(), &SyncCoordinator::syncApplied, &screen->model(),
                &MemoryViewModel::syncApplied);
        return screen;
    });
}

MemoryScreen::MemoryScreen(MemoryViewModel::Services services, QWidget* parent)
    : QWidget(parent)
    , m_model(new MemoryViewModel(std::move(services), this)) {
    setObjectName(u"memory-screen"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(new Hairline(this));
    column->addWidget(buildContent(), 1);

    // The connections come after the widgets are built, since the handlers use them directly.
    // Within this handler the rows are rebuilt before the page is chosen, so the list is already
    // up to date when it comes into view.
    connect(m_model, &MemoryViewModel::memoriesChanged, this, [this] {
        updateSegments();
        rebuildRows();
        updateContent();
    });
    connect(m_model, &MemoryViewModel::statusChanged, this, &MemoryScreen::updateContent);
    connect(m_model, &MemoryViewModel::filterChanged, this, [this] {
        // The filter may have been changed through the model rather than the control, so the
        // control is brought in line here.
        m_filter->setCurrentKey(m_model->filter());
        rebuildRows();
        updateContent();
    });
    connect(m_model, &MemoryViewModel::queryChanged, this, [this] {
        // When the query comes from typing, the field already holds it and is left alone: setText
        // would throw the cursor to the end in the middle of a word. It is written only when the
        // query was changed elsewhere, as by the clear button. The rows are not rebuilt here; that
        // happens on memoriesChanged.
        if (m_search->text() != m_model->query()) {
            m_search->setText(m_model->query());
        }
        m_clearSearch->setVisible(!m_model->query().isEmpty());
        updateContent();
    });
    // A row's busy look is fixed when it is built, so a changed flag sends the rows through the
    // list again; makeEntry then replaces a kept row whose flag differs and reuses the others.
    connect(m_model, &MemoryViewModel::busyChanged, this, &MemoryScreen::rebuildRows);
    connect(m_model, &MemoryViewModel::exportingChanged, this,
            [this] { m_export->setEnabled(!m_model->exporting()); });
    connect(m_model, &MemoryViewModel::draftChanged, this, &MemoryScreen::showEditor);
    connect(m_model, &MemoryViewModel::deletingChanged, this, &MemoryScreen::showConfirmation);
    // The segments were added without text and no page has been chosen, so both are set once by
    // hand instead of waiting for a first signal.
    updateSegments();
    updateContent();
}

MemoryScreen::~MemoryScreen() = default;

QWidget* MemoryScreen::buildHeader() {
    auto* header = new QWidget(this);
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);

    auto* field = new QFrame(header);
    field->setObjectName(u"memory-search-field"_s);
    // The rule names the field's own id, so the background does not spread to the label and the
    // input inside it; the object name and the selector must change together. HexArgb keeps the
    // colour's alpha.
    TokenPalette::followStyleSheet(field, [] {
        return u"#memory-search-field { background: %1; border-radius: 8px; }"_s.arg(
            DesignTokens::shared().color(ColorRole::surface2).name(QColor::HexArgb));
    });
    auto* fieldRow = new QHBoxLayout(field);
    fieldRow->setContentsMargins(8, 5, 8, 5);
    fieldRow->setSpacing(6);
    auto* glass = new QLabel(field);
    TokenPalette::symbol(glass, u"magnifyingglass"_s, 13, ColorRole::text2);
    fieldRow->addWidget(glass);
    m_search = new QLineEdit(field);
    m_search->setObjectName(u"memory-search"_s);
    m_search->setPlaceholderText(u"Rechercher dans la mémoire…"_s);
    m_search->setAccessibleName(u"Rechercher un souvenir"_s);
    m_search->setFrame(false);
    // Lets the field's rounded background show through the input.
    m_search->setStyleSheet(u"background: transparent;"_s);
    fieldRow->addWidget(m_search, 1);
    // Clearing goes through the model: its queryChanged empties the field and hides this button,
    // so the text and the query cannot part ways.
    m_clearSearch = new IconButton(
        u"xmark.circle.fill"_s, u"Effacer la recherche"_s, IconButton::Role::none,
        [this] { m_model->setQuery({}); }, field);
    m_clearSearch->hide();
    fieldRow->addWidget(m_clearSearch);
    connect(m_search, &QLineEdit::textChanged, m_model, &MemoryViewModel::setQuery);
    row->addWidget(field, 1);

    m_export = new QToolButton(header);
    m_export->setObjectName(u"memory-export"_s);
    m_export->setText(u"Exporter"_s);
    TokenPalette::follow(m_export, [this] {
        m_export->setIcon(IconTable::pixmap(u"square.and.arrow.up"_s, 16,
                                            DesignTokens::shared().color(ColorRole::text2),
                                            devicePixelRatioF()));
    });
    m_export->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The button has no action of its own: a click opens the menu straight away.
    m_export->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(m_export);
    menu->addAction(u"Markdown (.md)"_s, m_model, [this] { m_model->exportAs(u"md"_s); });
    menu->addAction(u"JSON (.json)"_s, m_model, [this] { m_model->exportAs(u"json"_s); });
    m_export->setMenu(menu);
    row->addWidget(m_export);

    m_add = new QPushButton(u"Ajouter"_s, header);
    m_add->setObjectName(u"memory-add"_s);
    m_add->setIcon(QIcon(
        IconTable::pixmap(u"plus"_s, 14, DesignTokens::shared().color(ColorRole::bg), devicePixelRatioF())));
    FormControls::stylePrimaryButton(m_add, 30);
    // No memory means a new one; a row's edit action passes its memory to the same call.
    connect(m_add, &QPushButton::clicked, this, [this] { m_model->openEditor(std::nullopt); });
    row->addWidget(m_add);

    m_refresh = new IconButton(
        u"arrow.clockwise"_s, u"Actualiser la mémoire"_s, IconButton::Role::none,
        [this] { m_model->requestReload(); }, header);
    m_refresh->setObjectName(u"memory-refresh"_s);
    row->addWidget(m_refresh);
    column->addLayout(row);

    m_filter = new SegmentedControl(u"Filtrer par état"_s, header);
    m_filter->setObjectName(u"memory-filter"_s);
    // The "all" segment must come first and the states after it in table order: updateSegments
    // finds the segments by that position. The texts stay empty until it fills them in.
    m_filter->addSegment(MemoryTexts::allFilter, QString());
    for (const MemoryTexts::State& state : MemoryTexts::states()) {
        m_filter->addSegment(state.key, QString());
    }
    // Connected after the segments are added, so nothing the control emits while being filled
    // reaches the model as a choice of filter.
    connect(m_filter, &SegmentedControl::currentIndexChanged, this,
            [this] { m_model->setFilter(m_filter->currentKey()); });
    column->addWidget(m_filter, 0, Qt::AlignLeft);
    return header;
}

QWidget* MemoryScreen::buildContent() {
    m_stack = new QStackedWidget(this);

    m_loading = new QWidget(m_stack);
    auto* loadingColumn = new QVBoxLayout(m_loading);
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(new ActivityIndicator(20, m_loading), 0, Qt::AlignHCenter);
    loadingColumn->addWidget(TokenLabel::make(u"Chargement de la mémoire…"_s, ColorRole::text2,
                                              DesignTokens::font(FontRole::callout), m_loading),
                             0, Qt::AlignHCenter);
    loadingColumn->addStretch(1);
    m_stack->addWidget(m_loading);

    m_errorPage = new QWidget(m_stack);
    auto* errorColumn = new QVBoxLayout(m_errorPage);
    errorColumn->setSpacing(10);
    errorColumn->addStretch(1);
    // The message is left empty here; updateContent writes the model's error just before showing
    // the page.
    m_error =
        new EmptyStateView(u"exclamationmark.triangle"_s, u"Mémoire inaccessible"_s, QString(), m_errorPage);
    m_error->setObjectName(u"memory-error"_s);
    errorColumn->addWidget(m_error);
    m_retry = new QPushButton(u"Réessayer"_s, m_errorPage);
    m_retry->setObjectName(u"memory-retry"_s);
    connect(m_retry, &QPushButton::clicked, m_model, &MemoryViewModel::requestReload);
    errorColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch(1);
    m_stack->addWidget(m_errorPage);

    m_list = new LazyCardList(estimatedRowHeight, m_stack);
    m_list->setObjectName(u"memory-list"_s);
    m_list->setAccessibleName(u"Souvenirs"_s);
    // keepRow answers true for the rows the screen wants to hold on to and false for other cards,
    // such as section headings.
    m_list->setKeeper([this](QWidget* card) { return keepRow(card); });
    m_stack->addWidget(m_list);

    m_empty =
        new EmptyStateView(u"brain"_s, QString(),
                           u"Un souvenir est un fait durable sur toi, tes projets ou ta façon de travailler. "
                           u"Ajoute-en un, ou approuve ceux proposés après tes conversations."_s,
                           m_stack);
    m_empty->setObjectName(u"memory-empty"_s);
    m_stack->addWidget(m_empty);
    return m_stack;
}

// The order of the tests decides. Nothing but the loading page shows before the first load, and an
// error takes the page only when there is no memory to show: if a reload fails with 12 memories
// already held, they stay on view. The empty page covers both an empty memory and a filter or
// search that leaves nothing visible.
MemoryScreen::Content MemoryScreen::content() const {
    if (!m_model->loaded()) {
        return Content::loading;
    }
    if (m_model->loadError() && m_model->memories().isEmpty()) {
        return Content::error;
    }
    return m_model->visibleCount() > 0 ? Content::list : Content::empty;
}

void MemoryScreen::updateContent() {
    switch (content()) {
    case Content::loading:
        m_stack->setCurrentWidget(m_loading);
        break;
    case Content::error:
        // content() returns error only when loadError is set, so the dereference always has a
        // value.
        m_error->messageLabel()->setText(*m_model->loadError());
        m_stack->setCurrentWidget(m_errorPage);
        break;
    case Content::list:
        m_stack->setCurrentWidget(m_list);
        break;
    case Content::empty:
        // Written at each pass, since the page stays the same while the reason for being empty may
        // change.
        m_empty->titleLabel()->setText(m_model->emptyTitle());
        m_stack->setCurrentWidget(m_empty);
        break;
    }
}

void MemoryScreen::updateSegments() {
    // One pass for the three counts.
    QHash<QString, qsizetype> counts;
    // Counts the model's whole list, whatever the filter. A memory with an unknown status adds to
    // the total alone: 3 active, 2 candidates and 1 unknown give 6 for "Tous", and 3 and 2 in
    // their segments. A status with no memory reads as 0 from the hash.
    for (const Memory& memory : m_model->memories()) {
        ++counts[memory.status];
    }
    m_filter->setSegmentLabel(0, MemoryTexts::segmentText(u"Tous"_s, m_model->memories().size()));
    for (qsizetype index = 0; index < MemoryTexts::states().size(); ++index) {
        const MemoryTexts::State& state = MemoryTexts::states()[index];
        // Shifted by one because segment 0 is "all".
        m_filter->setSegmentLabel(int(index) + 1,
                                  MemoryTexts::segmentText(state.segmentLabel, counts.value(state.key)));
    }
    // New counts change the width of the labels, so the layout is told to ask for the size again.
    m_filter->updateGeometry();
}

void MemoryScreen::rebuildRows() {
    const QList<Memory>& memories = m_model->memories();
    const QString& filter = m_model->filter();
    const bool all = filter == MemoryTexts::allFilter;
    // Each memory's section (a state's place in the table, or the others' after them), then the
    // sections in table order, each in the list's order.
    const QList<MemoryTexts::State>& states = MemoryTexts::states();
    // One list per known state plus a last one for statuses missing from the table, whose index is
    // states.size().
    QList<QList<qsizetype>> sections(states.size() + 1);
    for (qsizetype index = 0; index < memories.size(); ++index) {
        qsizetype section = states.size();
        for (qsizetype state = 0; state < states.size(); ++state) {
            if (memories[index].status == states[state].key) {
                section = state;
                break;
            }
        }
        // Unknown statuses pass only under "all"; known ones pass under "all" or under their own
        // key. Testing the section against states.size() first also keeps states[section] within
        // bounds.
        if (section == states.size() ? all : (all || states[section].key == filter)) {
            sections[section].append(index);
        }
    }
    // The entries hold positions in this list and are turned into widgets later. Keeping the list
    // they were computed from means the positions still fit if the model's list changes in
    // between; QList shares its data, so the copy is cheap.
    m_shown = memories;
    m_entries.clear();
    QStringList ids;
    ids.reserve(memories.size() + sections.size());
    for (qsizetype section = 0; section < sections.size(); ++section) {
        if (sections[section].isEmpty()) {
            continue;
        }
        const QString title =
            section < states.size() ? states[section].sectionTitle : MemoryTexts::otherSectionTitle;
        // An index of -1 marks a heading. Entries and ids grow in step, since makeEntry is given a
        // position in one for a row named in the other: two active memories and one unknown give
        // five of each, a heading and two rows, then a heading and one row.
        m_entries.append({MemoryTexts::sectionHeading(title, sections[section].size()), -1});
        // Built from the section's number, not its text, so a heading keeps its id when its count
        // changes.
        ids.append(sectionPrefix + QString::number(section));
        for (const qsizetype index : sections[section]) {
            m_entries.append({QString(), index});
            ids.append(memories[index].id);
        }
    }
    // Comes last: the callback reads m_entries and m_shown, which must be complete before the list
    // may call it.
    m_list->setRows(ids, [this](qsizetype index, QWidget* parent) { return makeEntry(index, parent); });
}

QWidget* MemoryScreen::makeEntry(qsizetype index, QWidget* parent) {
    const Entry& entry = m_entries[index];
    if (entry.memory < 0) {
        auto* heading =
            TokenLabel::make(entry.heading, ColorRole::text2, DesignTokens::font(FontRole::label), parent);
        heading->setObjectName(u"memory-section"_s);
        heading->setContentsMargins(4, 8, 4, 0);
        return heading;
    }
    // Copied, because the callbacks below carry the memory with them and may run after m_shown has
    // been replaced.
    const Memory memory = m_shown[entry.memory];
    const bool busy = m_model->busy().contains(memory.id);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Taking the row out of the store, rather than looking it up, keeps a row on view from being
    // evicted by keepRow. The QPointer is null if the widget has been deleted meanwhile, and a new
    // row is then built.
    if (const QPointer<MemoryRow> kept = m_keptRows.take(memory.id)) {
        m_keptOrder.removeOne(memory.id);
        // Its actions hold the same memory: only the age may have moved on.
        if (kept->memory() == memory && kept->isBusy() == busy) {
            kept->refreshAge(now);
            return kept;
        }
        // The kept row shows an older memory or busy flag and cannot be updated in place, so it
        // gives way to a new one.
        kept->deleteLater();
    }
    // The callbacks are copied into context menus, which belong to the window and may outlast this
    // screen and its model; the guarded pointer then turns them into no-ops.
    QPointer<MemoryViewModel> model(m_model);
    MemoryRow::Actions actions;
    actions.onApprove = [model, memory] {
        if (model) {
            model->approve(memory);
        }
    };
    actions.onToggle = [model, memory] {
        if (model) {
            model->toggle(memory);
        }
    };
    actions.onEdit = [model, memory] {
        if (model) {
            model->openEditor(memory);
        }
    };
    actions.onDelete = [model, memory] {
        if (model) {
            // Only asks: the removal itself waits for the answer to showConfirmation.
            model->askDelete(memory);
        }
    };
    return new MemoryRow(memory, busy, actions, now, parent);
}

// Stores a row by its memory's id and appends the id to the order list, oldest first; the map and
// the list must be changed together.
bool MemoryScreen::keepRow(QWidget* card) {
    auto* row = qobject_cast<MemoryRow*>(card);
    if (row == nullptr) {
        return false;
    }
    const QString& id = row->memory().id;
    // A different row kept for the same id is dropped in favour of this one. If it is the same
    // row, it merely moves to the end of the order.
    if (const QPointer<MemoryRow> older = m_keptRows.take(id); older && older != row) {
        older->deleteLater();
    }
    m_keptOrder.removeOne(id);
    m_keptRows.insert(id, row);
    m_keptOrder.append(id);
    // With 120 rows kept, the 121st pushes out the one stored longest ago. deleteLater leaves the
    // deletion to the event loop, so no row dies in the middle of the list's own work.
    while (m_keptOrder.size() > keptRowLimit) {
        if (const QPointer<MemoryRow> oldest = m_keptRows.take(m_keptOrder.takeFirst())) {
            oldest->deleteLater();
        }
    }
    return true;
}

MemoryEditorSheet* MemoryScreen::editor() const {
    return m_editor;
}

QMessageBox* MemoryScreen::confirmation() const {
    return m_confirmation;
}

QStringList MemoryScreen::sectionHeadings() const {
    QStringList headings;
    for (const Entry& entry : m_entries) {
        if (entry.memory < 0) {
            headings.append(entry.heading);
        }
    }
    return headings;
}

void MemoryScreen::showEditor() {
    const std::optional<MemoryViewModel::Draft>& draft = m_model->draft();
    // The signal may also announce that the draft was cleared, and then there is nothing to open.
    if (!draft) {
        return;
    }
    // A new draft replaces the sheet still open; closing that one reports its own draft's id to
    // the model.
    if (m_editor) {
        m_editor->close();
    }
    QPointer<MemoryViewModel> model(m_model);
    const std::optional<Memory> memory = draft->memory;
    const QUuid id = draft->id;
    m_editor = new MemoryEditorSheet(
        memory,
        [model, memory](const QString& content, const QString& category, std::function<void(bool)> done) {
            if (model) {
                model->save(memory, content, category, std::move(done));
            } else {
                // The sheet waits for an answer before leaving its saving state, so it must get
                // one even when the model is gone.
                done(false);
            }
        },
        this);
    m_editor->setAttribute(Qt::WA_DeleteOnClose);
    // The id is the one this sheet was opened for. When an older sheet finishes after a newer
    // draft has been set, the model is told which of the two ended.
    connect(m_editor, &QDialog::finished, m_model, [this, id] { m_model->closeEditor(id); });
    m_editor->open();
}

void MemoryScreen::showConfirmation() {
    const std::optional<Memory>& deleting = m_model->deleting();
    // Also reached when the deletion is cleared, as by the handler below, and while a box is
    // already open; neither case may open another.
    if (!deleting || m_confirmation) {
        return;
    }
    // A copy, because the model's own value is cleared when the box finishes while the confirm
    // callback still needs the memory.
    const Memory target = *deleting;
    QPointer<MemoryViewModel> model(m_model);
    m_confirmation = DeleteConfirmation::open(
        this, MemoryTexts::confirmationTitle(target.status), MemoryTexts::confirmationMessage(target.content),
        MemoryTexts::confirmationButton(target.status), [model, target] {
            if (model) {
                model->remove(target);
            }
        });
    // The box deletes itself later: forget it now, so the next deletion asks at once.
    connect(m_confirmation, &QMessageBox::finished, m_model, [this] {
        // Forgotten before clearDeleting: a deletingChanged raised by that call enters
        // showConfirmation again, which would turn away a new request while the pointer is still
        // set.
        m_confirmation = nullptr;
        m_model->clearDeleting();
    });
}

// Show events come again whenever the screen is brought back, so the flag limits the start to the
// first one. Later reloads come through the refresh and retry buttons or the model itself.
void MemoryScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_started) {
        m_started = true;
        m_model->start();
    }
}

} // namespace parlane
