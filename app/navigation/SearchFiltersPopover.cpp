/*
 * Links the controls and the search model in a loop. A control's signal calls edit(), which alters
 * a copy of the model's filters and passes it to setFilters(); when the model announces
 * filtersChanged, showFilters() sets the controls again. The constructor builds the controls,
 * fills them, and only then connects their handlers. Combo entries carry the filter value as item
 * data, and an entry without data means no restriction. Date bounds are kept as UTC instants and
 * turned back into local days for display.
 */
#include "navigation/SearchFiltersPopover.h"

#include "catalog/CatalogIdentity.h"
#include "catalog/CatalogStore.h"
#include "design/DesignTokens.h"
#include "design/SegmentedControl.h"
#include "design/TextButton.h"
#include "design/TokenLabel.h"
#include "design/TokenPalette.h"
#include "models/Provider.h"
#include "navigation/SearchModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

#include <algorithm>

namespace parlane {

namespace {

// Key of the author segment that restricts nothing. A segment is chosen by its key, so it needs
// one where the combo boxes use an entry without data; the handler turns it into an empty role
// before storing.
const QString allAuthors = QStringLiteral("all");

TokenLabel* rowLabel(const QString& text, QWidget* parent) {
    auto* label = new TokenLabel(ColorRole::text2, DesignTokens::uiFont(13), parent);
    label->setText(text);
    return label;
}

// An entry added without data yields an invalid QVariant, and so does a box with no current entry:
// both read as no filter.
std::optional<QString> chosen(const QComboBox* box) {
    const QVariant value = box->currentData();
    return value.isValid() ? std::optional(value.toString()) : std::nullopt;
}

// Shows `value` in `box`, the "Tous" entry for none; a value the list lacks is added under its id.
void showChoice(QComboBox* box, const std::optional<QString>& value) {
    // Relies on buildGrid() adding the entry without data first in each box.
    if (!value) {
        box->setCurrentIndex(0);
        return;
    }
    int at = box->findData(*value);
    // Selecting -1 would leave the box blank while the filter still applied. In a box of 5
    // entries, a value it lacks is added at index 5 and then selected.
    if (at < 0) {
        box->addItem(*value, *value);
        at = box->count() - 1;
    }
    box->setCurrentIndex(at);
}

// `secondary` gives the text the colour of the row labels, for the check boxes that stand in the
// label column.
QCheckBox* checkBox(const QString& text, bool secondary, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setFont(DesignTokens::uiFont(13));
    if (secondary) {
        TokenPalette::tint(box, QPalette::WindowText, ColorRole::text2);
    }
    return box;
}

} // namespace

SearchFiltersPopover::SearchFiltersPopover(SearchModel& search, const CatalogStore& catalog,
                                           std::function<void()> apply, QDate today, QWidget* parent)
    : QWidget(parent)
    , m_search(search)
    , m_apply(std::move(apply))
    , m_today(today) {
    setObjectName(QStringLiteral("search-filters-popover"));
    setFixedWidth(popoverWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(11);
    layout->addWidget(buildHeader());
    layout->addWidget(buildGrid(catalog));
    m_favorites = checkBox(QStringLiteral("Conversations favorites seulement"), false, this);
    m_favorites->setObjectName(QStringLiteral("filters-favorites"));
    layout->addWidget(m_favorites);
    m_semantic = checkBox(QStringLiteral("Recherche sémantique (en plus du plein texte)"), false, this);
    m_semantic->setObjectName(QStringLiteral("filters-semantic"));
    layout->addWidget(m_semantic);
    // Sets every control, the header's reset button included, so all of them must exist by now.
    showFilters();
    connectEdits();
    // The model's filters may change elsewhere (another edit path, a reset): the controls follow.
    connect(&m_search, &SearchModel::filtersChanged, this, &SearchFiltersPopover::showFilters);
}

// In a zone two hours ahead of UTC, 10 June becomes 9 June 22:00 UTC. Where a clock change skips
// midnight, startOfDay() gives the first time that exists on that day.
QDateTime SearchFiltersPopover::startOfLocalDay(QDate day) {
    return day.startOfDay(Qt::LocalTime).toUTC();
}

// In the same zone, 10 June becomes 10 June 21:59:59.999 UTC. Asking Qt for the end, rather than
// adding 24 hours to the start, stays right on days of 23 or 25 hours.
QDateTime SearchFiltersPopover::endOfLocalDay(QDate day) {
    return day.endOfDay(Qt::LocalTime).toUTC();
}

void SearchFiltersPopover::fitDateEdit(QDateEdit& edit, QDate today) {
    // Qt sizes a date edit from texts of its own, whose digits are narrower than a near date's in the
    // application's font: the year was cut. Room is made for the widest date of this year and the
    // next, in the field the style gives the text beside the calendar's arrow.
    const QFontMetrics metrics(edit.font());
    int widest = 0;
    // Measures the text of each day, 730 or 731 in all, because the widths of digits and month
    // names depend on the font and the locale.
    for (QDate day(today.year(), 1, 1); day.year() <= today.year() + 1; day = day.addDays(1)) {
        widest =
            std::max(widest, metrics.horizontalAdvance(edit.locale().toString(day, edit.displayFormat())));
    }
    // A date edit with a calendar popup is drawn as an editable combo box, so the style is asked
    // for that control's text field.
    QStyleOptionComboBox option;
    option.initFrom(&edit);
    option.editable = true;
    // The size hint serves as a trial frame: its width less the field's is what the arrow and the
    // borders take.
    option.rect = QRect(QPoint(0, 0), edit.sizeHint());
    const int field = edit.style()
                          ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &edit)
                          .width();
    // The line edit inside keeps 2 px on either side of its text, and a pixel for the cursor.
    constexpr int lineEditRoom = 2 * 2 + 1;
    // For example, with a hint of 120 px, a field of 90 and a widest date of 84, the minimum is 84
    // + 5 + 120 - 90 = 119 px.
    edit.setMinimumWidth(widest + lineEditRoom + option.rect.width() - field);
}

QDate SearchFiltersPopover::defaultFromDay(QDate today) {
    return today.addMonths(-1);
}

QWidget* SearchFiltersPopover::buildHeader() {
    auto* header = new QWidget(this);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new TokenLabel(ColorRole::text, DesignTokens::uiFont(16, QFont::DemiBold), header);
    title->setText(QStringLiteral("Recherche avancée"));
    layout->addWidget(title);
    layout->addStretch(1);
    m_reset = new TextButton(QStringLiteral("Réinitialiser"), DesignTokens::uiFont(11.5, QFont::Medium),
                             ColorRole::accent, header);
    m_reset->setObjectName(QStringLiteral("filters-reset"));
    connect(m_reset, &TextButton::clicked, this, &SearchFiltersPopover::reset);
    layout->addWidget(m_reset);
    return header;
}

// `bounded` caps the box's width. It is set for models and projects, whose names come from the
// catalogue and could be too long for the popover's fixed width.
QComboBox* SearchFiltersPopover::comboBox(const QString& label, bool bounded) {
    auto* box = new QComboBox(this);
    box->setAccessibleName(label);
    box->setFont(DesignTokens::uiFont(13));
    if (bounded) {
        box->setMaximumWidth(comboMaximumWidth);
    }
    // The entries are added after this returns, so the size has to follow the contents as they
    // change.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

QWidget* SearchFiltersPopover::buildGrid(const CatalogStore& catalog) {
    auto* grid = new QWidget(this);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(9);
    int row = 0;
    // Captures `row` by reference, so the rows appear in the order of the calls.
    const auto addRow = [&](QWidget* label, QWidget* control) {
        layout->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        layout->addWidget(control, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
        ++row;
    };

    m_model = comboBox(QStringLiteral("Modèle"), true);
    m_model->setObjectName(QStringLiteral("filters-model"));
    // Has no data, which chosen() reads as no filter, and must stay at index 0, where showChoice()
    // looks for it.
    m_model->addItem(QStringLiteral("Tous"));
    for (const AIModel& model : catalog.quickModels()) {
        const QString name = CatalogIdentity::identity(catalog, model.id, true).name;
        // The route shows only in the visible text; the filter stores the id, so two entries with
        // similar names remain distinct.
        m_model->addItem(model.route == QStringLiteral("openrouter") ? name + QStringLiteral(" · OpenRouter")
                                                                     : name,
                         model.id);
    }
    addRow(rowLabel(QStringLiteral("Modèle"), grid), m_model);

    m_provider = comboBox(QStringLiteral("Fournisseur"), false);
    m_provider->setObjectName(QStringLiteral("filters-provider"));
    m_provider->addItem(QStringLiteral("Tous"));
    for (const QString& provider : Provider::known()) {
        m_provider->addItem(Provider::displayName(provider), provider);
    }
    addRow(rowLabel(QStringLiteral("Fournisseur"), grid), m_provider);

    m_project = comboBox(QStringLiteral("Projet"), true);
    m_project->setObjectName(QStringLiteral("filters-project"));
    m_project->addItem(QStringLiteral("Tous"));
    for (const Project& project : catalog.projects()) {
        m_project->addItem(project.name, project.id);
    }
    addRow(rowLabel(QStringLiteral("Projet"), grid), m_project);

    m_author = new SegmentedControl(QStringLiteral("Auteur"), grid);
    m_author->setObjectName(QStringLiteral("filters-author"));
    m_author->addSegment(allAuthors, QStringLiteral("Tous"));
    m_author->addSegment(QStringLiteral("user"), QStringLiteral("Mes messages"));
    m_author->addSegment(QStringLiteral("assistant"), QStringLiteral("Réponses"));
    addRow(rowLabel(QStringLiteral("Auteur"), grid), m_author);

    m_files = comboBox(QStringLiteral("Fichiers"), false);
    m_files->setObjectName(QStringLiteral("filters-files"));
    m_files->addItem(QStringLiteral("Indifférent"));
    for (SearchFilters::FileType type : SearchFilters::allFileTypes()) {
        // Stored as its raw text because chosen() and showChoice() work on strings; the handler in
        // connectEdits() converts it back to the enum.
        m_files->addItem(label(type), rawValue(type));
    }
    addRow(rowLabel(QStringLiteral("Fichiers"), grid), m_files);

    const auto dateEdit = [grid, this](const QString& name) {
        auto* edit = new QDateEdit(grid);
        edit->setObjectName(name);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("d MMM yyyy"));
        edit->setFont(DesignTokens::uiFont(13));
        // Comes after the display format and the font, since the measured width depends on both.
        fitDateEdit(*edit, m_today);
        return edit;
    };
    m_useFrom = checkBox(QStringLiteral("Depuis"), true, grid);
    m_useFrom->setObjectName(QStringLiteral("filters-use-from"));
    m_from = dateEdit(QStringLiteral("filters-from"));
    // The check box takes the label's place: it names the row and also switches the bound on and
    // off.
    addRow(m_useFrom, m_from);
    m_useTo = checkBox(QStringLiteral("Jusqu'au"), true, grid);
    m_useTo->setObjectName(QStringLiteral("filters-use-to"));
    m_to = dateEdit(QStringLiteral("filters-to"));
    addRow(m_useTo, m_to);
    layout->setColumnStretch(1, 1);
    return grid;
}

// Each handler writes a single field from its control and leaves the others as the model holds
// them. The combo handlers ignore the signal's index and read the current entry's data instead.
void SearchFiltersPopover::connectEdits() {
    connect(m_model, &QComboBox::currentIndexChanged, this,
            [this] { edit([this](SearchFilters& filters) { filters.modelId = chosen(m_model); }); });
    connect(m_provider, &QComboBox::currentIndexChanged, this,
            [this] { edit([this](SearchFilters& filters) { filters.provider = chosen(m_provider); }); });
    connect(m_project, &QComboBox::currentIndexChanged, this,
            [this] { edit([this](SearchFilters& filters) { filters.projectId = chosen(m_project); }); });
    connect(m_author, &SegmentedControl::currentIndexChanged, this, [this] {
        edit([this](SearchFilters& filters) {
            const QString key = m_author->currentKey();
            filters.role = key == allAuthors ? std::nullopt : std::optional(key);
        });
    });
    connect(m_files, &QComboBox::currentIndexChanged, this, [this] {
        edit([this](SearchFilters& filters) {
            const std::optional<QString> raw = chosen(m_files);
            filters.fileType = raw ? SearchFilters::fileTypeFromRawValue(*raw) : std::nullopt;
        });
    });
    connect(m_useFrom, &QCheckBox::toggled, this, [this](bool on) {
        // Switching on fills in a day only when there is no bound yet, so an existing one is kept.
        // With 15 June as today, "Depuis" stores the start of 15 May; switching off drops the
        // bound, and the picker goes back to that default day.
        edit([this, on](SearchFilters& filters) {
            if (!on) {
                filters.from.reset();
            } else if (!filters.from) {
                filters.from = startOfLocalDay(defaultFromDay(m_today));
            }
        });
    });
    connect(m_useTo, &QCheckBox::toggled, this, [this](bool on) {
        edit([this, on](SearchFilters& filters) {
            if (!on) {
                filters.to.reset();
            } else if (!filters.to) {
                // The end of today rather than its start, so that today's messages stay within the
                // range.
                filters.to = endOfLocalDay(m_today);
            }
        });
    });
    // A picked day replaces the bound outright. showFilters() keeps the picker disabled while its
    // bound is off, so the user switches the bound on first.
    connect(m_from, &QDateEdit::dateChanged, this, [this](QDate day) {
        edit([day](SearchFilters& filters) { filters.from = startOfLocalDay(day); });
    });
    connect(m_to, &QDateEdit::dateChanged, this,
            [this](QDate day) { edit([day](SearchFilters& filters) { filters.to = endOfLocalDay(day); }); });
    connect(m_favorites, &QCheckBox::toggled, this,
            [this](bool on) { edit([on](SearchFilters& filters) { filters.favoritesOnly = on; }); });
    connect(m_semantic, &QCheckBox::toggled, this,
            [this](bool on) { edit([on](SearchFilters& filters) { filters.semantic = on; }); });
}

// Works on a copy because setFilters() compares the new value with the model's. Changed in place,
// the two would be equal and no search would run.
void SearchFiltersPopover::edit(const std::function<void(SearchFilters&)>& change) {
    SearchFilters changed = m_search.filters();
    change(changed);
    setFilters(changed);
}

void SearchFiltersPopover::setFilters(const SearchFilters& filters) {
    // Choosing the value already in force stops here, without a new search.
    if (filters == m_search.filters()) {
        return;
    }
    // The model must hold the new filters before the search runs. An empty `apply` is accepted:
    // the filters are then stored and no search is started from here.
    m_search.setFilters(filters);
    if (m_apply) {
        m_apply();
    }
}

// Starts from default filters and carries the semantic mode over. When that mode is the only thing
// set, the result equals the current filters and setFilters() does nothing.
void SearchFiltersPopover::reset() {
    SearchFilters cleared;
    cleared.semantic = m_search.filters().semantic;
    setFilters(cleared);
}

void SearchFiltersPopover::showFilters() {
    const SearchFilters& filters = m_search.filters();
    const QList<QWidget*> controls = {m_model, m_provider, m_project, m_author,    m_files,   m_useFrom,
                                      m_useTo, m_from,     m_to,      m_favorites, m_semantic};
    // The blockers last until the function returns. Without them, showing a value would count as
    // an edit: setting the default day in a picker would store a date bound although its check box
    // is off. A control added to the popover belongs in the list above too.
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QWidget* control : controls) {
        blockers.push_back(std::make_unique<QSignalBlocker>(control));
    }
    showChoice(m_model, filters.modelId);
    showChoice(m_provider, filters.provider);
    showChoice(m_project, filters.projectId);
    // An empty role selects the "Tous" segment through its key.
    m_author->setCurrentKey(filters.role.value_or(allAuthors));
    showChoice(m_files, filters.fileType ? std::optional(rawValue(*filters.fileType)) : std::nullopt);
    m_useFrom->setChecked(filters.from.has_value());
    m_useTo->setChecked(filters.to.has_value());
    // A picker can be used only while its bound is on, though it still shows a day when off.
    m_from->setEnabled(filters.from.has_value());
    m_to->setEnabled(filters.to.has_value());
    // The pickers show the stored day, or the day switching them on would store.
    m_from->setDate(filters.from ? filters.from->toLocalTime().date() : defaultFromDay(m_today));
    // The conversion to local time has to come before the day is taken. In a zone five hours
    // behind UTC, the end of 10 June is stored as 11 June 04:59:59.999 UTC and must still show as
    // 10 June.
    m_to->setDate(filters.to ? filters.to->toLocalTime().date() : m_today);
    m_favorites->setChecked(filters.favoritesOnly);
    m_semantic->setChecked(filters.semantic);
    // The reset button is hidden while activeCount() finds no filter in force.
    m_reset->setVisible(filters.activeCount() > 0);
}

} // namespace parlane
