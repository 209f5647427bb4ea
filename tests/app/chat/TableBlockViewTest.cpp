// Tables: the column count and empty trailing cells, alignments, striping, cell widths, the
// accessible label, and the tab-separated copy with its escaping of tabs and line breaks.
#include "rendering/TableBlockView.h"
#include "MarkdownTestSupport.h"
#include "rendering/TableGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QTextBlock>
#include <gtest/gtest.h>

using namespace parlane;

namespace {

// Builds small tables in memory or from Markdown, hands them to a TableBlockView and reads the
// result back from its grid, its static helpers and the clipboard. Grid cells are addressed as
// (row, column) with the header as row 0, so body row n of the model is grid row n + 1. Text cells
// are made of one plain inline; the ragged table below is shared by the tests on shape, alignment
// and striping.
MDTable::Cell text(const QString& value) {
    return {MDInline::makeText(value)};
}

// Three alignments and three header cells stand over a first row of five cells and two rows of
// one, so the table has both overhanging columns and gaps to fill.
MDTable threeOverFive() {
    MDTable table;
    table.alignments = {MDTable::Alignment::Leading, MDTable::Alignment::Center,
                        MDTable::Alignment::Trailing};
    table.header = {text("A"), text("B"), text("C")};
    table.rows = {{text("1"), text("2"), text("3"), text("4"), text("5")}, {text("x")}, {text("y")}};
    return table;
}

TEST(TableBlockView, ColumnsFollowTheWidestRowAndMissingCellsAreEmpty) {
    TableBlockView view(threeOverFive(), 14);
    EXPECT_EQ(view.grid()->columnCount(), 5);
    // The name counts body rows without the header, hence 3, but takes the widened column count,
    // hence 5.
    EXPECT_EQ(view.accessibleName(), QStringLiteral("Tableau de 3 lignes et 5 colonnes"));
    EXPECT_TRUE(view.grid()->cell(0, 3).toPlainText().isEmpty());
    EXPECT_TRUE(view.grid()->cell(2, 4).toPlainText().isEmpty());
    EXPECT_EQ(view.grid()->cell(1, 4).toPlainText(), QStringLiteral("5"));
}

TEST(TableBlockView, CellsTakeTheirColumnsAlignment) {
    TableBlockView view(threeOverFive(), 14);
    // Columns 3 and 4 lie past the end of the three given alignments and fall back to left.
    const Qt::Alignment expected[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignLeft,
                                      Qt::AlignLeft};
    for (int row : {0, 1}) {
        for (int column = 0; column < 5; ++column) {
            EXPECT_EQ(view.grid()->cell(row, column).begin().blockFormat().alignment(), expected[column])
                << row << "," << column;
        }
    }
}

TEST(TableBlockView, HeaderIsSemiboldAndEveryOtherBodyRowIsTinted) {
    TableBlockView view(threeOverFive(), 14);
    EXPECT_EQ(test::formatOf(view.grid()->cell(0, 0), QStringLiteral("A"))->font().weight(), QFont::DemiBold);
    EXPECT_EQ(test::formatOf(view.grid()->cell(1, 0), QStringLiteral("1"))->font().weight(), QFont::Normal);
    // bodyRowBackground() counts from the first body row, so its index 0 is grid row 1.
    EXPECT_EQ(TableGrid::bodyRowBackground(0).alpha(), 0);
    EXPECT_NEAR(TableGrid::bodyRowBackground(1).alphaF(), 0.45, 0.01);
    EXPECT_EQ(TableGrid::bodyRowBackground(2).alpha(), 0);
    EXPECT_NEAR(TableGrid::bodyRowBackground(3).alphaF(), 0.45, 0.01);
    // A hairline between the header and each body row.
    EXPECT_EQ(view.grid()->cellRect(1, 0).top(), view.grid()->cellRect(0, 0).bottom() + 2);
}

TEST(TableBlockView, CellsAreFortyToThreeHundredFortyWideAndLongTextWraps) {
    MDTable table;
    table.header = {text("a"), text(QString(QStringLiteral("une phrase assez longue ")).repeated(8))};
    TableBlockView view(table, 14);
    // Both widths are a limit plus 20: 40 + 20 for the single letter, 340 + 20 for the phrase of
    // 192 characters.
    EXPECT_EQ(view.grid()->columnWidths(), (QList<int>{60, 360}));
    EXPECT_GT(view.grid()->cellRect(0, 1).height(), view.grid()->cell(0, 0).size().height() + 12 + 10);

    view.resize(200, view.heightForWidth(200));
    view.show();
    QApplication::processEvents();
    // The columns need 60 + 360 = 420 pixels, so they fit in 1000 but not in 200.
    EXPECT_GT(view.heightForWidth(200), view.heightForWidth(1000)) << "a wide table scrolls sideways";
}

TEST(TableBlockView, CopiesAsTabSeparatedPlainText) {
    const QList<MDBlock> parsed = MarkdownParser::parse(
        QStringLiteral("| Nom | Valeur |\n|---|---|\n| **gras** `code` | $x^2$ |\n| seul |\n"));
    ASSERT_EQ(parsed.size(), 1);
    MDTable table = parsed.first().table;
    // Rows as a model may send them: a short row, a cell with a tab and a line break.
    table.rows.append({{MDInline::makeText(QStringLiteral("a\tb")), MDInline::lineBreak(),
                        MDInline::makeText(QStringLiteral("c"))}});
    // Marks are dropped but the formula keeps its dollars, and a tab or break inside a cell
    // becomes a space. The appended one-cell row ends without a tab, so tsv() does not pad: the
    // tab after "seul" comes from an empty cell already present in the parsed row.
    EXPECT_EQ(TableBlockView::tsv(table), QStringLiteral("Nom\tValeur\ngras code\t$x^2$\nseul\t\na b c"));

    TableBlockView view(table, 14);
    view.copyAsTSV();
    EXPECT_EQ(QApplication::clipboard()->text(), TableBlockView::tsv(table));
}

} // namespace
