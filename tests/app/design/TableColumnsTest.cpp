// Column widths between least and greatest around an ideal: the pure fit for each amount of room,
// and a table held to it as its width changes.
#include "design/TableColumns.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

#include <numeric>

namespace parlane {
namespace {

using Column = TableColumns::Column;

// The files table's columns: name, type, size, pages, indexing, origin, date, actions.
const QList<Column> files = {{180, 260, 0}, {60, 90, 130},  {50, 70, 90},  {40, 50, 60},
                             {110, 170, 0}, {90, 170, 0},   {60, 80, 110}, TableColumns::fixed(118)};

int total(const QList<int>& widths) {
    return std::accumulate(widths.begin(), widths.end(), 0);
}

TEST(TableColumns, FitsTheRoomBetweenLeastAndGreatestWidths) {
    struct Case {
        const char* name;
        int available;
        QList<int> widths;
    };
    const Case cases[] = {
        {"exactly the ideal widths", 1008, {260, 90, 70, 50, 170, 170, 80, 118}},
        // 92 more for the three columns without a greatest width: 30, 31, 31.
        {"more room", 1100, {290, 90, 70, 50, 201, 201, 80, 118}},
        // 150 of the 300 px the columns can give: each gives half of what it has above its least width.
        {"less room", 858, {220, 75, 60, 45, 140, 130, 70, 118}},
        {"the least widths", 708, {180, 60, 50, 40, 110, 90, 60, 118}},
        {"less than the least widths: the table scrolls", 500, {180, 60, 50, 40, 110, 90, 60, 118}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<int> widths = TableColumns::fit(files, c.available);
        EXPECT_EQ(widths, c.widths);
        if (c.available >= 708) {
            EXPECT_EQ(total(widths), c.available);
        }
    }
    // Rounding leaves no pixel over.
    EXPECT_EQ(total(TableColumns::fit(files, 857)), 857);
    EXPECT_EQ(total(TableColumns::fit(files, 1001)), 1001);
}

TEST(TableColumns, HoldsATableToItsWidthsAndDeclaresItsLeastWidths) {
    QTableView table;
    QStandardItemModel model(4, 8);
    table.setModel(&model);
    new TableColumns(&table, files);
    EXPECT_EQ(TableColumns::minimumWidths(*table.horizontalHeader()),
              (QList<int>{180, 60, 50, 40, 110, 90, 60, 118}));
    table.resize(900, 300);
    table.show();
    QApplication::processEvents();
    const int room = table.viewport()->width();
    QList<int> shown;
    for (int section = 0; section < 8; ++section) {
        shown.append(table.horizontalHeader()->sectionSize(section));
    }
    EXPECT_EQ(shown, TableColumns::fit(files, room));

    // Narrower than the least widths: they stay, and the table scrolls sideways.
    table.resize(400, 300);
    QApplication::processEvents();
    EXPECT_EQ(table.horizontalHeader()->sectionSize(0), 180);
    EXPECT_GT(table.horizontalScrollBar()->maximum(), 0);
}

} // namespace
} // namespace parlane
