// The parser: every block and inline kind, formulas through the pre-scan, and what is kept literal.
#include "text/MarkdownParser.h"

#include "TextPrinters.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

using I = MDInline;
using B = MDBlock;

// Without a length, fromUtf16 reads up to the terminating zero, so a literal passed here cannot
// contain an embedded null character.
QString s(const char16_t* text) {
    return QString::fromUtf16(text);
}
I t(const char16_t* text) {
    return I::makeText(s(text));
}
B p(const QList<I>& inlines) {
    return B::paragraph(inlines);
}
// Takes whole blocks rather than text, so an expected item states its paragraph explicitly.
// Leaving the checkbox out means a plain item, which differs from an unticked task.
MDListItem item(const QList<B>& blocks, std::optional<bool> checkbox = std::nullopt) {
    return MDListItem{checkbox, blocks};
}

// The tree expected from the "table alignments" row. Its delimiter cells are ":-:", "--:", ":--"
// and "---"; the last has no colon and is expected as Leading, the same as an explicit left
// alignment.
MDTable table() {
    MDTable value;
    value.alignments = {MDTable::Alignment::Center, MDTable::Alignment::Trailing, MDTable::Alignment::Leading,
                        MDTable::Alignment::Leading};
    value.header = {{t(u"a")}, {t(u"b")}, {t(u"c")}, {t(u"d")}};
    // The third cell is an empty inline list, matching the blank between two pipes in the source.
    // It must stay in place, or "4" would move from the fourth column to the third.
    value.rows = {{{t(u"1")}, {I::math(s(u"x"), false)}, {}, {t(u"4")}}};
    return value;
}

} // namespace

TEST(MarkdownParser, Cases) {
    struct Row {
        const char* name;
        QString input;
        QList<MDBlock> expected;
    };
    // Each expected value is a full tree compared by structure, so text cut into different inlines
    // would fail even with the same plain text: "a <b>c</b>" must give four text inlines. Display
    // math becomes a block of its own when it stands directly in a paragraph, which is split
    // around it, but inside emphasis it stays an inline with its display flag set. Code, raw HTML
    // and link destinations keep their dollar signs as written, while a link's label still gets
    // its formulas.
    const QList<Row> rows = {
        {"empty", QString(), {}},
        {"blank", s(u"  \n\n \t\n"), {}},
        {"display math splits a paragraph",
         s(u"Avant $$x^2$$ après"),
         {p({t(u"Avant ")}), B::math(s(u"x^2")), p({t(u" après")})}},
        {"display math alone", s(u"$$x$$"), {B::math(s(u"x"))}},
        {"display math over lines", s(u"$$\n\\frac{a}{b}\n$$"), {B::math(s(u"\\frac{a}{b}"))}},
        {"display math between lines trims breaks",
         s(u"a\n$$x$$\nb"),
         {p({t(u"a")}), B::math(s(u"x")), p({t(u"b")})}},
        {"display math nested stays inline",
         s(u"*a $$x$$*"),
         {p({I::emphasis({t(u"a "), I::math(s(u"x"), true)})})}},
        {"inline math", s(u"soit $x_1*y$"), {p({t(u"soit "), I::math(s(u"x_1*y"), false)})}},
        {"heading", s(u"## Titre *ici*"), {B::heading(2, {t(u"Titre "), I::emphasis({t(u"ici")})})}},
        {"fence language is the first word",
         s(u"```json extra mots\n{}\n```"),
         {B::code(s(u"json"), s(u"{}"))}},
        {"fence without info", s(u"```\nx\n\n```"), {B::code(std::nullopt, s(u"x\n"))}},
        {"fence language keeps its case", s(u"~~~Python\nx\n~~~"), {B::code(s(u"Python"), s(u"x"))}},
        {"indented code keeps formulas", s(u"    a $x$ b"), {B::code(std::nullopt, s(u"a $x$ b"))}},
        {"fenced code keeps formulas", s(u"```\n$$x$$\n```"), {B::code(std::nullopt, s(u"$$x$$"))}},
        {"quote", s(u"> a\n>\n> ***"), {B::quote({p({t(u"a")}), B::rule()})}},
        {"bullet list", s(u"- a\n- b"), {B::list(false, 1, {item({p({t(u"a")})}), item({p({t(u"b")})})})}},
        {"ordered list start",
         s(u"3. a\n4. b"),
         {B::list(true, 3, {item({p({t(u"a")})}), item({p({t(u"b")})})})}},
        {"loose list", s(u"- a\n\n- b"), {B::list(false, 1, {item({p({t(u"a")})}), item({p({t(u"b")})})})}},
        {"task list",
         s(u"- [x] a\n- [ ] b\n- c"),
         {B::list(false, 1,
                  {item({p({t(u"a")})}, true), item({p({t(u"b")})}, false), item({p({t(u"c")})})})}},
        {"table alignments",
         s(u"| a | b | c | d |\n|:-:|--:|:--|---|\n| 1 | $x$ | | 4 |"),
         {B::makeTable(table())}},
        {"rule", s(u"***"), {B::rule()}},
        {"html block", s(u"<div>\n*x* $y$\n</div>"), {B::html(s(u"<div>\n*x* $y$\n</div>"))}},
        {"inline html is literal", s(u"a <b>c</b>"), {p({t(u"a "), t(u"<b>"), t(u"c"), t(u"</b>")})}},
        {"link title dropped",
         s(u"[lien](https://x.ca \"titre\")"),
         {p({I::link(s(u"https://x.ca"), {t(u"lien")})})}},
        {"link destination keeps formula",
         s(u"[a $y$](https://x.ca/$x$)"),
         {p({I::link(s(u"https://x.ca/$x$"), {t(u"a "), I::math(s(u"y"), false)})})}},
        {"link without destination", s(u"[a]()"), {p({I::link(QString(), {t(u"a")})})}},
        {"image", s(u"![un *chat* $y$](i.png \"t\")"), {p({I::image(s(u"i.png"), s(u"un chat $y$"))})}},
        {"bare address stays text",
         s(u"voir https://x.ca ou www.x.ca"),
         {p({t(u"voir https://x.ca ou www.x.ca")})}},
        {"angle-bracket autolink",
         s(u"<https://x.ca>"),
         {p({I::link(s(u"https://x.ca"), {t(u"https://x.ca")})})}},
        {"strikethrough and strong",
         s(u"~~a~~ **b**"),
         {p({I::strikethrough({t(u"a")}), t(u" "), I::strong({t(u"b")})})}},
        {"code span", s(u"`a $x$`"), {p({I::code(s(u"a $x$"))})}},
        {"breaks", s(u"a  \nb\nc"), {p({t(u"a"), I::lineBreak(), t(u"b"), I::softBreak(), t(u"c")})}},
        {"no smart punctuation", s(u"\"a\" -- b --- c..."), {p({t(u"\"a\" -- b --- c...")})}},
        {"escaped dollar", s(u"\\$5"), {p({t(u"$5")})}},
        // A forged token used to be read as a formula or dropped; the characters now show as U+FFFD.
        {"private-use characters",
         s(u"a \uE000"
           "0\uE001 b $c$"),
         {p({t(u"a \uFFFD"
               "0\uFFFD b "),
             I::math(s(u"c"), false)})}},
        {"CR LF line ends",
         s(u"a\r\nb\r\n\r\n```\r\nx\r\n```"),
         {p({t(u"a"), I::softBreak(), t(u"b")}), B::code(std::nullopt, s(u"x"))}},
    };
    // An empty or blank input is expected to give an empty block list, not a list with an empty
    // paragraph, and the same comparison covers that case.
    for (const Row& row : rows) {
        EXPECT_EQ(MarkdownParser::parse(row.input), row.expected) << row.name;
    }
}

TEST(MarkdownParser, ParagraphsNeverKeepEdgeBreaks) {
    // Two spaces before a line feed make a hard break in Markdown. Here one such break stands just
    // before the formula and another just after it, so splitting the paragraph would leave a break
    // at the end of "a" and another at the start of "b" unless both are trimmed.
    const QList<MDBlock> blocks = MarkdownParser::parse(s(u"a  \n$$x$$  \nb"));
    // An ASSERT rather than an EXPECT, because the indexing below needs three blocks and reading
    // past the end of a QList is undefined.
    ASSERT_EQ(blocks.size(), 3);
    // Equality with a paragraph of a single text inline also rules out a leftover break or
    // trailing spaces. The formula block between the two is not compared here, only counted.
    EXPECT_EQ(blocks[0], p({t(u"a")}));
    EXPECT_EQ(blocks[2], p({t(u"b")}));
}
