// Plain text of the document model, as the copy commands and the table view's copy action use it.
#include "text/MDBlock.h"

#include "TextPrinters.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

using I = MDInline;

// Builds the smallest list item: one paragraph holding one text inline. The checkbox has three
// states: std::nullopt for an item that is not a task, false for an unticked task and true for a
// ticked one.
MDListItem item(const QString& text, std::optional<bool> checkbox = std::nullopt) {
    return MDListItem{checkbox, {MDBlock::paragraph({I::makeText(text)})}};
}

// Fills in only the header and body rows and leaves the alignments at their default, since neither
// the plain text nor the column count expected below depends on them.
MDTable table(const MDTable::Row& header, const QList<MDTable::Row>& rows) {
    MDTable value;
    value.header = header;
    value.rows = rows;
    return value;
}

MDTable::Cell cell(const QString& text) {
    return {I::makeText(text)};
}

} // namespace

TEST(MarkdownModel, InlinePlainText) {
    struct Row {
        const char* name;
        MDInline value;
        QString expected;
    };
    // Wrapping inlines are expected to add nothing of their own, so strong text around "a" and an
    // emphasised "b" gives "ab". Math is the exception and gets its dollar signs back: one on each
    // side inline, two for display. A line break gives a line feed, while a soft break gives a
    // space.
    const Row rows[] = {
        {"text", I::makeText(QStringLiteral(" a ")), QStringLiteral(" a ")},
        {"code", I::code(QStringLiteral("x()")), QStringLiteral("x()")},
        {"nested",
         I::strong({I::makeText(QStringLiteral("a")), I::emphasis({I::makeText(QStringLiteral("b"))})}),
         QStringLiteral("ab")},
        {"link drops destination",
         I::link(QStringLiteral("https://x.ca"), {I::makeText(QStringLiteral("lien"))}),
         QStringLiteral("lien")},
        {"image gives alt", I::image(QStringLiteral("i.png"), QStringLiteral("chat")),
         QStringLiteral("chat")},
        {"inline math", I::math(QStringLiteral("x"), false), QStringLiteral("$x$")},
        {"display math", I::math(QStringLiteral("x"), true), QStringLiteral("$$x$$")},
        {"line break", I::lineBreak(), QStringLiteral("\n")},
        {"soft break", I::softBreak(), QStringLiteral(" ")},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing row; the
    // streamed name tells which one it was.
    for (const Row& row : rows) {
        EXPECT_EQ(row.value.plainText(), row.expected) << row.name;
    }
}

TEST(MarkdownModel, BlockPlainText) {
    // A one-item bullet list placed inside another item in the "nested list" row. The expected
    // text shows that nesting adds no indentation: the inner "x" gets the same bullet as the outer
    // "a", on its own line.
    const MDBlock nested = MDBlock::list(false, 1, {item(QStringLiteral("x"))});
    struct Row {
        const char* name;
        MDBlock value;
        QString expected;
    };
    // Child blocks, list items and table rows are joined by single line feeds with none at the
    // end, and table cells by tabs. Ordered items count up from the start number: a start of 3
    // with two items gives "3." then "4.". Checkbox state leaves no trace in the text.
    const Row rows[] = {
        {"empty paragraph", MDBlock::paragraph({}), QString()},
        {"heading without marks", MDBlock::heading(2, {I::makeText(QStringLiteral("Titre"))}),
         QStringLiteral("Titre")},
        {"code", MDBlock::code(QStringLiteral("c"), QStringLiteral("int a;")), QStringLiteral("int a;")},
        {"quote", MDBlock::quote({MDBlock::paragraph({I::makeText(QStringLiteral("a"))}), MDBlock::rule()}),
         QStringLiteral("a\n\u2014\u2014\u2014")},
        {"ordered from 3", MDBlock::list(true, 3, {item(QStringLiteral("a")), item(QStringLiteral("b"))}),
         QStringLiteral("3. a\n4. b")},
        {"bullets ignore checkboxes",
         MDBlock::list(false, 1, {item(QStringLiteral("a"), true), item(QStringLiteral("b"))}),
         QStringLiteral("\u2022 a\n\u2022 b")},
        {"nested list",
         MDBlock::list(
             false, 1,
             {MDListItem{std::nullopt, {MDBlock::paragraph({I::makeText(QStringLiteral("a"))}), nested}}}),
         QStringLiteral("\u2022 a\n\u2022 x")},
        {"table",
         MDBlock::makeTable(table({cell(QStringLiteral("A")), cell(QStringLiteral("B"))},
                                  {{cell(QStringLiteral("1")), cell(QStringLiteral("2"))}})),
         QStringLiteral("A\tB\n1\t2")},
        {"math", MDBlock::math(QStringLiteral("x")), QStringLiteral("$$x$$")},
        {"html", MDBlock::html(QStringLiteral("<div>")), QStringLiteral("<div>")},
        {"rule", MDBlock::rule(), QStringLiteral("\u2014\u2014\u2014")},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.value.plainText(), row.expected) << row.name;
    }
}

TEST(MarkdownModel, TableColumnCountIsTheWidestRow) {
    // Serves as the header, as a short body row and as the base of the wider row.
    const MDTable::Row three = {cell(QStringLiteral("a")), cell(QStringLiteral("b")),
                                cell(QStringLiteral("c"))};
    // A copy, so appending two cells makes a row of five while the original stays at three.
    MDTable::Row five = three;
    five << cell(QStringLiteral("d")) << cell(QStringLiteral("e"));
    // The widest row comes last and is wider than the header, so counting only the header or the
    // first body row would give 3 instead of 5.
    EXPECT_EQ(table(three, {three, five}).columnCount(), 5);
    EXPECT_EQ(MDTable().columnCount(), 0);
}

TEST(MarkdownModel, EqualityAndHashAreStructural) {
    // Two separate builds of the same content, so they can only compare equal by what they hold.
    // The third value differs just in the kind of the inner wrapper, strong against emphasis, with
    // the same plain text.
    const MDBlock a = MDBlock::paragraph({I::strong({I::makeText(QStringLiteral("x"))})});
    const MDBlock b = MDBlock::paragraph({I::strong({I::makeText(QStringLiteral("x"))})});
    const MDBlock c = MDBlock::paragraph({I::emphasis({I::makeText(QStringLiteral("x"))})});
    EXPECT_EQ(a, b);
    // Equal values must hash alike or hashed containers would lose them. The hash of the unequal
    // value is not checked, because collisions are allowed.
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, c);
    // A code block with no language and one whose language is present but empty are different
    // values; equality must not merge the two.
    EXPECT_NE(MDBlock::code(std::nullopt, QString()), MDBlock::code(QString(), QString()));
}
