#pragma once
// SearchFiltersPopover: the advanced search's options under the sidebar's filters button — model,
// provider, project, author, files, a date range, favourites only and semantic search. It edits the
// sidebar search model's filters in place and keeps no copy: every edit goes through setFilters, which
// compares the whole value and, when it changed, stores it and runs the search again once. The
// widgets are set from the filters with their signals blocked, so showing a value is never an edit.
//
// Dates are whole local days: "Depuis" starts at the beginning of the chosen day, "Jusqu'au" ends at
// its last millisecond, both sent in UTC. Main thread only; made anew at each opening.
#include "api/SearchFilters.h"

#include <QDate>
#include <QDateTime>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;

namespace parlane {

class CatalogStore;
class SearchModel;
class SegmentedControl;
class TextButton;

class SearchFiltersPopover final : public QWidget {
    Q_OBJECT

public:
    static constexpr int popoverWidth = 360;
    static constexpr int comboMaximumWidth = 220;

    // `apply` runs the search again for the window's text; `today` is the local day the date bounds
    // start from when switched on.
    SearchFiltersPopover(SearchModel& search, const CatalogStore& catalog, std::function<void()> apply,
                         QDate today = QDate::currentDate(), QWidget* parent = nullptr);

    // The first and the last instant of a local day, in UTC.
    static QDateTime startOfLocalDay(QDate day);
    static QDateTime endOfLocalDay(QDate day);
    // "Depuis" switched on without a date: the same day one calendar month back (31 March gives the
    // last day of February).
    static QDate defaultFromDay(QDate today);
    // Makes `edit` wide enough for every date of `today`'s year and the next.
    static void fitDateEdit(QDateEdit& edit, QDate today);

    // Stores `filters` in the search model and runs the search, only when they differ from its own.
    void setFilters(const SearchFilters& filters);
    // Clears every filter but the semantic mode.
    void reset();

    // ---- parts, for tests ----
    TextButton* resetButton() const { return m_reset; }
    QComboBox* modelBox() const { return m_model; }
    QComboBox* providerBox() const { return m_provider; }
    QComboBox* projectBox() const { return m_project; }
    SegmentedControl* authorControl() const { return m_author; }
    QComboBox* filesBox() const { return m_files; }
    QCheckBox* fromCheck() const { return m_useFrom; }
    QCheckBox* toCheck() const { return m_useTo; }
    QDateEdit* fromDate() const { return m_from; }
    QDateEdit* toDate() const { return m_to; }
    QCheckBox* favoritesCheck() const { return m_favorites; }
    QCheckBox* semanticCheck() const { return m_semantic; }

private:
    QWidget* buildHeader();
    QWidget* buildGrid(const CatalogStore& catalog);
    QComboBox* comboBox(const QString& label, bool bounded);
    void connectEdits();
    // Shows the search model's filters in every control, signals blocked.
    void showFilters();
    // An edit of the filters: `change` alters a copy, which then goes through setFilters.
    void edit(const std::function<void(SearchFilters&)>& change);

    SearchModel& m_search;
    std::function<void()> m_apply;
    QDate m_today;

    TextButton* m_reset = nullptr;
    QComboBox* m_model = nullptr;
    QComboBox* m_provider = nullptr;
    QComboBox* m_project = nullptr;
    SegmentedControl* m_author = nullptr;
    QComboBox* m_files = nullptr;
    QCheckBox* m_useFrom = nullptr;
    QCheckBox* m_useTo = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QCheckBox* m_favorites = nullptr;
    QCheckBox* m_semantic = nullptr;
};

} // namespace parlane
