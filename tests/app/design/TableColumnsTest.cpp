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
const QList<Column> files = {{180, 260, 0}, {60, 90, 130}, {50, 70, 90},  {40, 50, 60},
                             {110, 170, 0}, {90, 170, 0},  {60, 80, 110}, TableColumns::fixed(118)};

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

// Whatever the room, even none or less than none (a table not laid out yet), no column goes below its
// least width, so none below zero; between the least and the ideal widths the columns fill the room
// exactly, pixels left by rounding taken only from columns that can still give; past the ideal widths
// only the columns without a greatest width grow.
TEST(TableColumns, NoColumnGoesBelowItsLeastWidthWhateverTheRoom) {
    struct Case {
        const char* name;
        QList<Column> columns;
    };
    const Case cases[] = {
        {"the files table", files},
        // Each can give one pixel: shares of a third round to nothing, the first columns give them.
        {"thirds", {{10, 11, 0}, {10, 11, 0}, {10, 11, 0}}},
        // The first column can give nothing: the pixels rounding leaves come from the ones after it.
        {"a first column with nothing to give", {TableColumns::fixed(50), {0, 7, 0}, {3, 5, 0}, {1, 9, 20}}},
        {"least widths of zero", {{0, 3, 0}, {0, 2, 0}, {0, 1, 0}}},
        {"nothing to give", {TableColumns::fixed(40), TableColumns::fixed(60)}},
        {"uneven shares", {{7, 29, 0}, {13, 17, 40}, {1, 100, 0}, {50, 51, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int least = 0;
        int ideal = 0;
        bool anyGrows = false;
        for (const Column& column : c.columns) {
            least += column.minimum;
            ideal += column.ideal;
            anyGrows = anyGrows || column.maximum == 0;
        }
        for (int available = -20; available <= ideal + 40; ++available) {
            SCOPED_TRACE(available);
            const QList<int> widths = TableColumns::fit(c.columns, available);
            ASSERT_EQ(widths.size(), c.columns.size());
            for (qsizetype index = 0; index < widths.size(); ++index) {
                const Column& column = c.columns[index];
                ASSERT_GE(widths[index], column.minimum) << "column " << index;
                ASSERT_GE(widths[index], 0) << "column " << index;
                if (available <= ideal) {
                    ASSERT_LE(widths[index], column.ideal) << "column " << index;
                } else if (column.maximum != 0) {
                    ASSERT_EQ(widths[index], column.ideal) << "column " << index;
                } else {
                    ASSERT_GE(widths[index], column.ideal) << "column " << index;
                }
            }
            if (available <= least) {
                ASSERT_EQ(total(widths), least);
            } else if (available <= ideal || anyGrows) {
                ASSERT_EQ(total(widths), available);
            } else {
                ASSERT_EQ(total(widths), ideal);
            }
        }
    }
    // The rounding cases, width by width.
    const QList<Column> thirds = {{10, 11, 0}, {10, 11, 0}, {10, 11, 0}};
    EXPECT_EQ(TableColumns::fit(thirds, 32), (QList<int>{10, 11, 11}));
    EXPECT_EQ(TableColumns::fit(thirds, 31), (QList<int>{10, 10, 11}));
    const QList<Column> stiffFirst = {TableColumns::fixed(50), {0, 7, 0}, {3, 5, 0}};
    EXPECT_EQ(TableColumns::fit(stiffFirst, 58), (QList<int>{50, 3, 5}));
    EXPECT_EQ(TableColumns::fit(stiffFirst, 0), (QList<int>{50, 0, 3}));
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
