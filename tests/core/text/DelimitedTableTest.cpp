// Comma- and tab-separated previews: what becomes a table, what the cells hold, where reading stops.
#include "text/DelimitedTable.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace parlane {
namespace {

// Checks how separated text becomes a header with rows, and how the row limit given as the last
// argument sets the truncated flag. The first test compares whole results with tables built by
// hand, so header, cells and flag must all agree. The second generates numbered rows around a
// limit of 200 and looks only at the row count and the flag.
TEST(DelimitedTableTest, ReadsHeaderAndRowsAsTheyStand) {
    struct Case {
        const char* name;
        QString text;
        std::optional<DelimitedTable> expected;
    };
    // The flag is fixed to false because these inputs stay far below the limit of 200 rows.
    const auto table = [](QStringList header, QList<QStringList> rows) {
        return std::optional<DelimitedTable>(DelimitedTable{std::move(header), std::move(rows), false});
    };
    // A table needs two columns and a row under its header, so "a\n1\n" and "a,b\n" both give
    // nullopt. Rows are not fitted to the header: under two columns, one row keeps three cells and
    // the next only one.
    const Case cases[] = {
        {"two lines", u"a,b\n1,2\n"_s, table({u"a"_s, u"b"_s}, {{u"1"_s, u"2"_s}})},
        {"one column", u"a\n1\n"_s, std::nullopt},
        {"header alone", u"a,b\n"_s, std::nullopt},
        {"empty", QString(), std::nullopt},
        {"empty line skipped, last line without break", u"a,b\n\n1,2"_s,
         table({u"a"_s, u"b"_s}, {{u"1"_s, u"2"_s}})},
        {"CRLF", u"a,b\r\n1,2\r\n"_s, table({u"a"_s, u"b"_s}, {{u"1"_s, u"2"_s}})},
        {"quoted comma", u"a,b\n\"x,y\",2\n"_s, table({u"a"_s, u"b"_s}, {{u"x,y"_s, u"2"_s}})},
        {"quoted line break", u"a,b\n\"x\ny\",2\n"_s, table({u"a"_s, u"b"_s}, {{u"x\ny"_s, u"2"_s}})},
        // A doubled quote inside quotes is one quote, as spreadsheets write it.
        {"doubled quotes", u"a,b\n\"dit \"\"oui\"\"\",2\n"_s,
         table({u"a"_s, u"b"_s}, {{u"dit \"oui\""_s, u"2"_s}})},
        {"cells kept untrimmed, rows of any length", u"a,b\n 1 ,2,3\nx\n"_s,
         table({u"a"_s, u"b"_s}, {{u" 1 "_s, u"2"_s, u"3"_s}, {u"x"_s}})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseDelimited(c.text, u',', 200), c.expected) << c.name;
    }
    // With a tab as separator the comma is ordinary text, so "b,c" stays one cell.
    const auto tabs = parseDelimited(u"a\tb,c\n1\t2\n"_s, u'\t', 200);
    ASSERT_TRUE(tabs.has_value());
    EXPECT_EQ(tabs->header, (QStringList{u"a"_s, u"b,c"_s}));
}

TEST(DelimitedTableTest, IsTruncatedOnlyWhenARowIsLeftOver) {
    // The count leaves out the header: 200 rows make 201 lines. Each row brings its own line
    // break, so chopping one character leaves the last row unterminated.
    const auto lines = [](int rows, bool finalBreak) {
        QString text = u"n,carre\n"_s;
        for (int row = 0; row < rows; ++row) {
            text += QString::number(row) + u',' + QString::number(row * row) + u'\n';
        }
        if (!finalBreak) {
            text.chop(1);
        }
        return text;
    };
    struct Case {
        int rows;
        bool finalBreak;
        qsizetype kept;
        bool truncated;
    };
    // With 201 rows and no final break, the one row left over is unterminated and still counts as
    // truncation.
    const Case cases[] = {
        {250, true, 200, true},
        {201, false, 200, true},
        // Exactly the limit is the whole table, whether or not a line break ends it.
        {200, true, 200, false},
        {200, false, 200, false},
        {10, true, 10, false},
    };
    for (const Case& c : cases) {
        const auto table = parseDelimited(lines(c.rows, c.finalBreak), u',', 200);
        ASSERT_TRUE(table.has_value());
        EXPECT_EQ(table->rows.size(), c.kept) << c.rows;
        EXPECT_EQ(table->truncated, c.truncated) << c.rows << " rows, final break " << c.finalBreak;
    }
    // Trailing empty lines leave nothing over.
    EXPECT_FALSE(parseDelimited(lines(200, true) + u"\n\r\n"_s, u',', 200)->truncated);
}

} // namespace
} // namespace parlane
