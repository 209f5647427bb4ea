#pragma once
// The maker filter's popover body, 270 pixels wide: a search field narrowing the maker facets (the
// typed text stays here, never in the query), "Aucun" to clear the selected makers while any is
// selected (hidden ones included), and the list of maker rows, or "Aucun fabricant". A row's click
// toggles its maker in the explorer's query. Ticks and "Aucun" follow the query however it changes.
// The list's height fits its rows: at least two rows' worth, at most 340, scrolling beyond.
#include "catalog/ExplorerModel.h"

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;

namespace parlane {

class TextButton;

class MakerFilterList : public QWidget {
    Q_OBJECT

public:
    static constexpr int listWidth = 270;
    static constexpr int maxScrollHeight = 340;

    explicit MakerFilterList(ExplorerModel& model, QWidget* parent = nullptr);

    // The facets whose name, or else slug, contains `filter` trimmed of horizontal white space
    // (line breaks stay), ignoring case, with canonically equivalent texts equal and accents kept;
    // every facet for an empty text. In the facets' order.
    static QList<ExplorerModel::MakerFacet> visibleFacets(const QList<ExplorerModel::MakerFacet>& facets,
                                                          const QString& filter);
    // min(340, max(count, 2) × 31 + 12).
    static int scrollHeight(qsizetype visibleCount);

    QLineEdit* filterField() const { return m_filter; }
    TextButton* noneButton() const { return m_none; }
    QListView* listView() const { return m_list; }
    QLabel* emptyLabel() const { return m_empty; }
    // The facets shown now.
    QList<ExplorerModel::MakerFacet> shownFacets() const;

private:
    void refresh();

    ExplorerModel& m_model;
    QLineEdit* m_filter = nullptr;
    TextButton* m_none = nullptr;
    QListView* m_list = nullptr;
    QLabel* m_empty = nullptr;
    class Rows;
    class RowDelegate;
    Rows* m_rows = nullptr;
};

} // namespace parlane
