// The math pre-scan: which dollar signs and brackets open formulas, and what stays untouched.
#include "text/MathPrescan.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

// Shows tokens as «n» so that expectations stay readable.
QString readable(QString text) {
    // Works on its own copy of the text, so the caller's result keeps its real tokens. Only the
    // two delimiters are swapped; the number between them stays, so the first formula reads as
    // «0». An input containing those quotation marks would look like a token, and no row uses
    // them.
    text.replace(QChar(MathPlaceholder::tokenStart), QStringLiteral("\u00AB"));
    text.replace(QChar(MathPlaceholder::tokenEnd), QStringLiteral("\u00BB"));
    return text;
}

// The part of a placeholder that the table checks: the TeX without its delimiters, and whether it
// is display math. The source text as written has its own test below.
struct Formula {
    QString tex;
    bool display;
};

} // namespace

TEST(MathPrescan, Cases) {
    struct Row {
        const char* name;
        QString input;
        QString expected;
        QList<Formula> formulas;
    };
    // The amount rows draw the line between prices and formulas. "$5 pour le livre$" stays text,
    // yet "$5 + x$" and "$2x$" are formulas although they too start with a digit. A digit touching
    // the outside of either dollar sign also rules a formula out, as in "3$x$" and "$x$4". When
    // "$$" finds no partner, only its first sign is left as text and the scan tries again from the
    // second, so "$$x$" gives "$«0»". Fences follow Markdown: three tildes cannot close a fence
    // opened with four, and four spaces of indentation make no fence at all.
    const QList<Row> rows = {
        {"amount with the sign after",
         QStringLiteral("Un café coûte 5 $ ici."),
         QStringLiteral("Un café coûte 5 $ ici."),
         {}},
        {"two prices",
         QStringLiteral("Entre $5 et $10 ce soir"),
         QStringLiteral("Entre $5 et $10 ce soir"),
         {}},
        {"amount followed by words",
         QStringLiteral("$5 pour le livre$"),
         QStringLiteral("$5 pour le livre$"),
         {}},
        {"digit start with a sign",
         QStringLiteral("$5 + x$"),
         QStringLiteral("«0»"),
         {{QStringLiteral("5 + x"), false}}},
        {"digit start without space",
         QStringLiteral("$2x$"),
         QStringLiteral("«0»"),
         {{QStringLiteral("2x"), false}}},
        {"digit before", QStringLiteral("3$x$"), QStringLiteral("3$x$"), {}},
        {"digit after", QStringLiteral("$x$4"), QStringLiteral("$x$4"), {}},
        {"emphasis characters survive",
         QStringLiteral("soit $x_1*y$."),
         QStringLiteral("soit «0»."),
         {{QStringLiteral("x_1*y"), false}}},
        {"single dollar stops at line feed", QStringLiteral("$a\nb$"), QStringLiteral("$a\nb$"), {}},
        {"double dollar spans lines",
         QStringLiteral("$$\na\n$$"),
         QStringLiteral("«0»"),
         {{QStringLiteral("a"), true}}},
        {"brackets",
         QStringLiteral("\\[x\ny\\] et \\(z\\)"),
         QStringLiteral("«0» et «1»"),
         {{QStringLiteral("x\ny"), true}, {QStringLiteral("z"), false}}},
        {"code span untouched",
         QStringLiteral("`$x$` et $y$"),
         QStringLiteral("`$x$` et «0»"),
         {{QStringLiteral("y"), false}}},
        {"unclosed code span",
         QStringLiteral("`` a ` $y$"),
         QStringLiteral("`` a ` «0»"),
         {{QStringLiteral("y"), false}}},
        {"fence untouched",
         QStringLiteral("```\n$x$\n```\n$y$"),
         QStringLiteral("```\n$x$\n```\n«0»"),
         {{QStringLiteral("y"), false}}},
        {"unclosed fence to the end",
         QStringLiteral("~~~~\n$x$\n~~~\n$y$"),
         QStringLiteral("~~~~\n$x$\n~~~\n$y$"),
         {}},
        {"escaped dollar", QStringLiteral("\\$x$"), QStringLiteral("\\$x$"), {}},
        {"unmatched double dollar",
         QStringLiteral("$$x$"),
         QStringLiteral("$«0»"),
         {{QStringLiteral("x"), false}}},
        {"unclosed display while streaming",
         QStringLiteral("Soit $$\\frac{a}{b"),
         QStringLiteral("Soit $$\\frac{a}{b"),
         {}},
        {"four dollars", QStringLiteral("$$$$"), QStringLiteral("«0»"), {{QString(), true}}},
        {"numbered in order",
         QStringLiteral("$a$ $b$ $c$"),
         QStringLiteral("«0» «1» «2»"),
         {{QStringLiteral("a"), false}, {QStringLiteral("b"), false}, {QStringLiteral("c"), false}}},
        // A line that opens and closes a code span is not a fence: later formulas stay protected.
        {"code span on a fence-like line",
         QStringLiteral("```js``` puis $x$\n\n$y$"),
         QStringLiteral("```js``` puis «0»\n\n«1»"),
         {{QStringLiteral("x"), false}, {QStringLiteral("y"), false}}},
        {"closing fence with text does not close",
         QStringLiteral("```\n$x$\n``` non\n$y$"),
         QStringLiteral("```\n$x$\n``` non\n$y$"),
         {}},
        {"fence indented four spaces",
         QStringLiteral("    ```\n$x$"),
         QStringLiteral("    ```\n«0»"),
         {{QStringLiteral("x"), false}}},
        {"private-use characters replaced",
         QStringLiteral("a \uE000"
                        "0\uE001 $b$"),
         QStringLiteral("a \uFFFD"
                        "0\uFFFD «0»"),
         {{QStringLiteral("b"), false}}},
        {"CR LF read as LF",
         QStringLiteral("$$a\r\nb$$\r\n$c$"),
         QStringLiteral("«0»\n«1»"),
         {{QStringLiteral("a\nb"), true}, {QStringLiteral("c"), false}}},
        {"dollar with a combining accent is not a dollar",
         QStringLiteral("$\u0301x$ y"),
         QStringLiteral("$\u0301x$ y"),
         {}},
    };
    for (const Row& row : rows) {
        // Each row gets a fresh extraction, so token numbers start again from 0 for every input.
        const MathExtraction result = extractMath(row.input);
        // Compares the whole rewritten text, which catches a formula left in place as well as
        // ordinary characters lost or changed around the tokens.
        EXPECT_EQ(readable(result.text), row.expected) << row.name;
        // The sizes must agree before the loop indexes both lists with the same counter. ASSERT
        // leaves the test function, so a wrong count also stops the rows that follow from running.
        ASSERT_EQ(result.placeholders.size(), row.formulas.size()) << row.name;
        // The position in the list is the number in the token: in "$a$ $b$ $c$", «1» stands for
        // entry 1, whose TeX is "b". Checking by index therefore also checks that order.
        for (qsizetype index = 0; index < row.formulas.size(); ++index) {
            EXPECT_EQ(result.placeholders[index].tex, row.formulas[index].tex) << row.name;
            EXPECT_EQ(result.placeholders[index].display, row.formulas[index].display) << row.name;
        }
    }
}

TEST(MathPrescan, RawKeepsTheFormulaAsWritten) {
    // Both formulas have spaces just inside their delimiters, which is what separates the two
    // fields: the raw form keeps delimiters and spaces, while the TeX is trimmed to "x^2". The
    // second formula uses the bracket form, so the raw text must record which delimiters were
    // written and not a normalised pair.
    const MathExtraction result = extractMath(QStringLiteral("a $$ x^2 $$ b \\( y \\)"));
    // Guards the two indexed reads below, which would run past the end if a formula were missed.
    ASSERT_EQ(result.placeholders.size(), 2);
    EXPECT_EQ(result.placeholders[0].raw, QStringLiteral("$$ x^2 $$"));
    EXPECT_EQ(result.placeholders[0].tex, QStringLiteral("x^2"));
    EXPECT_EQ(result.placeholders[1].raw, QStringLiteral("\\( y \\)"));
}

TEST(MathPrescan, TextWithoutFormulasComesBackUnchanged) {
    // Holds a heading, emphasis, a code span, a non-ASCII dash and a final line feed but no dollar
    // sign or bracket formula, so the scan must pass all of it through, the last line feed
    // included.
    const QString text = QStringLiteral("# Titre\n\n*a* et `b` — c'est tout.\n");
    const MathExtraction result = extractMath(text);
    EXPECT_EQ(result.text, text);
    // Unchanged text alone would not prove that nothing was extracted, so the list is checked too.
    EXPECT_TRUE(result.placeholders.isEmpty());
}
