#pragma once
// A comma- or tab-separated table, read-only: the header in semibold, one row per parsed line with as
// many cells as the header (shorter rows leave cells empty, longer ones are cut), cells on at most two
// lines, and "Aperçu limité aux N premières lignes." under it when the text went on.
#include "text/DelimitedTable.h"

#include <QWidget>

class QLabel;
class QTableView;

namespace parlane {

class DelimitedTableView : public QWidget {
    Q_OBJECT

public:
    static constexpr int maximumHeight = 420;

    explicit DelimitedTableView(const DelimitedTable& table, QWidget* parent = nullptr);

    QTableView* table() const { return m_table; }
    // Null unless the table was truncated.
    QLabel* notice() const { return m_notice; }

private:
    QTableView* m_table;
    QLabel* m_notice = nullptr;
};

} // namespace parlane
