// The formula language: what is refused, the nesting limit, and the shape of parsed structures.
#include "text/math/MathParser.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

QString nested(int depth, const QString& open, const QString& close) {
    return open.repeated(depth) + QStringLiteral("x") + close.repeated(depth);
}

} // namespace

TEST(MathParser, RefusesWhatIsOutsideTheSubset) {
    const char* const refused[] = {
        "\\foo",           // unknown command
        "\\def\\x{y} \\x", // user macros
        "\\newcommand{\\R}{\\mathbb{R}}",
        "\\renewcommand{\\a}{b}",
        "\\DeclareMathOperator{\\R}{R}",
        "\\newcolumntype{a}{c}",
        "\\input{/etc/passwd}", // commands reaching outside the formula
        "\\include{file}",
        "\\href{http://example.com}{x}",
        "\\url{http://example.com}",
        "\\includegraphics{image.png}",
        "a \\label{x} \\ref{x}",
        "\\eqref{x}",
        "{x", // unbalanced groups
        "x}",
        "\\frac{a}{b",
        "\\left( x",
        "x \\right)",
        "\\middle| x",
        "\\begin{pmatrix} a & b",
        "\\begin{pmatrix} a \\end{bmatrix}",
        "\\end{pmatrix}",
        "\\begin{tabular}{c} a \\end{tabular}", // unknown environment
        "\\begin{CD} A @>>> B \\end{CD}",
        "\\begin{array}{cx} a \\end{array}",       // unsupported column
        "\\begin{array}{*{65}{c}} a \\end{array}", // a repetition past the bound
        "\\begin{array}{*{9}{*{9}{*{9}{c}}}} a \\end{array}",
        "a & b",               // alignment outside an environment
        "{a \\\\ b}",          // a line break inside a group
        "a \\over b \\over c", // two fractions in one group
        "x^\\over",
        "x^",    // missing argument
        "x^2^3", // double scripts
        "x_1_2",
        "x^2'", // primes are a superscript too
        "x'^2^3",
        "x'_1'",
        "\\sqrt",
        "\\left\\alpha x \\right.", // not a delimiter
        "\\text{$x}",               // unterminated math inside text
        "\\text{\\frac{a}{b}}",     // a math command inside text
        "\\text{a \\\\ b}",
        "\\verb|x",
        "\\hspace{2px}", // unit outside the subset
        "\\hspace{abc em}",
        "\\rule{1em}",
        "\\smash[x]{a}", // options outside their sets
        "\\cfrac[q]{a}{b}",
        "\\genfrac{(}{)}{}{7}{a}{b}",
        "\\mathchoice{a}{b}{c}",
        "\\root 3 x",
        "\\limits", // limits after no operator
        "x \\nolimits",
        "x \\not", // nothing to negate
        "#1",
        "a $ b",
        "x\\",
    };
    for (const char* tex : refused) {
        EXPECT_FALSE(MathParser::parse(QString::fromUtf8(tex)).ok()) << tex;
    }
}

TEST(MathParser, RefusesNestingDeeperThanTheLimit) {
    struct Nesting {
        const char* open;
        const char* close;
    };
    const Nesting kinds[] = {
        {"{", "}"},          {"\\sqrt{", "}"},        {"x^{", "}"},
        {"\\frac{1}{", "}"}, {"\\left(", "\\right)"}, {"\\begin{matrix}", "\\end{matrix}"},
        {"\\sqrt ", ""}, // arguments without braces nest as well
    };
    for (const Nesting& kind : kinds) {
        const QString open = QString::fromUtf8(kind.open);
        const QString close = QString::fromUtf8(kind.close);
        EXPECT_TRUE(MathParser::parse(nested(MathParser::kMaxDepth / 2, open, close)).ok()) << kind.open;
        EXPECT_FALSE(MathParser::parse(nested(MathParser::kMaxDepth + 1, open, close)).ok()) << kind.open;
    }
    EXPECT_TRUE(MathParser::parse(nested(64, QStringLiteral("{"), QStringLiteral("}"))).ok());
    EXPECT_FALSE(MathParser::parse(nested(65, QStringLiteral("{"), QStringLiteral("}"))).ok());
    // Far deeper input is refused without exhausting the stack.
    EXPECT_FALSE(MathParser::parse(nested(100000, QStringLiteral("{"), QStringLiteral("}"))).ok());
    EXPECT_FALSE(MathParser::parse(QStringLiteral("\\sqrt ").repeated(100000) + QStringLiteral("x")).ok());
}

TEST(MathParser, AcceptsIgnoredCommandsAndComments) {
    const char* const accepted[] = {
        "x \\label{eq:1}",     "x \\nonumber",
        "x \\notag",           "\\color{red} x",
        "\\textcolor{red}{x}", "x % a comment \\undefined\n + y",
        "a \\\\[4pt] b",       "\\begin{equation*} x \\end{equation*}",
    };
    for (const char* tex : accepted) {
        const char* source = tex;
        if (QByteArray(tex).contains("\\\\[")) {
            source = "\\begin{aligned} a \\\\[4pt] b \\end{aligned}";
        }
        EXPECT_TRUE(MathParser::parse(QString::fromUtf8(source)).ok()) << source;
    }
}

TEST(MathParser, ReadsStructures) {
    const Result<MathList> fraction = MathParser::parse(u"\\frac{a}{b}^2");
    ASSERT_TRUE(fraction.ok());
    ASSERT_EQ(fraction->size(), 1u);
    EXPECT_EQ(fraction->front().kind, MathAtom::Kind::Fraction);
    EXPECT_TRUE(fraction->front().hasSup);

    // Primes are the base's superscript, in one character per run of up to four; a superscript right
    // after them joins it, a subscript goes beside it.
    struct PrimeCase {
        const char16_t* tex;
        std::u32string sup; // the superscript's characters, in order
        bool hasSub;
    };
    const PrimeCase primeCases[] = {
        {u"f'", U"\u2032", false},        {u"f''", U"\u2033", false},          {u"x'''", U"\u2034", false},
        {u"x''''", U"\u2057", false},     {u"x'''''", U"\u2057\u2032", false}, {u"f''^2", U"\u20332", false},
        {u"f'^{ab}", U"\u2032ab", false}, {u"f'_n", U"\u2032", true},          {u"y_1'", U"\u2032", true},
    };
    for (const PrimeCase& test : primeCases) {
        const Result<MathList> primes = MathParser::parse(QStringView(test.tex));
        ASSERT_TRUE(primes.ok()) << QString::fromUtf16(test.tex).toStdString();
        ASSERT_EQ(primes->size(), 1u) << QString::fromUtf16(test.tex).toStdString();
        std::u32string sup;
        for (const MathAtom& atom : primes->front().sup) {
            sup.push_back(atom.codepoint);
        }
        EXPECT_EQ(sup, test.sup) << QString::fromUtf16(test.tex).toStdString();
        EXPECT_EQ(primes->front().hasSub, test.hasSub) << QString::fromUtf16(test.tex).toStdString();
    }

    // \left … \middle … \right keeps every delimiter, "." as none.
    const Result<MathList> fenced = MathParser::parse(u"\\left. x \\middle| y \\right\\}");
    ASSERT_TRUE(fenced.ok());
    EXPECT_EQ(fenced->front().delimiters, (std::vector<char32_t>{0, U'|', U'}'}));
    EXPECT_EQ(fenced->front().parts.size(), 2u);

    // A final \\ does not add an empty row; \hline after it rules the bottom.
    const Result<MathList> array =
        MathParser::parse(u"\\begin{array}{|c|} \\hline a \\\\ b \\\\ \\hline \\end{array}");
    ASSERT_TRUE(array.ok());
    const MathArray& cells = array->front().array;
    EXPECT_EQ(cells.cells.size(), 2u);
    EXPECT_EQ(cells.rulesAbove, (std::vector<int>{1, 0, 1}));
    ASSERT_EQ(cells.edges.size(), 2u);
    EXPECT_EQ(cells.edges.front().rules, 1);
    EXPECT_EQ(cells.edges.back().rules, 1);

    // \tag{x} becomes "(x)" after a quad at the end.
    const Result<MathList> tagged = MathParser::parse(u"E \\tag{3} = mc^2");
    ASSERT_TRUE(tagged.ok());
    const MathList& tag = tagged->back().body;
    ASSERT_EQ(tag.size(), 3u);
    EXPECT_EQ(tag[0].text + tag[1].text + tag[2].text, QStringLiteral("(3)"));
    EXPECT_EQ((*tagged)[tagged->size() - 2].kind, MathAtom::Kind::Space);

    // \hspace is bounded to 10 em either way.
    const Result<MathList> space = MathParser::parse(u"\\hspace{500em}\\hspace{-30em}\\hspace{12pt}");
    ASSERT_TRUE(space.ok());
    EXPECT_DOUBLE_EQ((*space)[0].space, 10.0);
    EXPECT_DOUBLE_EQ((*space)[1].space, -10.0);
    EXPECT_DOUBLE_EQ((*space)[2].space, 1.2);
}

TEST(MathParser, ClassifiesAtoms) {
    struct Case {
        const char16_t* tex;
        MathClass mathClass;
    };
    const Case cases[] = {
        {u"+", MathClass::Bin},
        {u"=", MathClass::Rel},
        {u"(", MathClass::Open},
        {u")", MathClass::Close},
        {u",", MathClass::Punct},
        {u"\\le", MathClass::Rel},
        {u"\\times", MathClass::Bin},
        {u"\\sum", MathClass::Op},
        {u"\\sin", MathClass::Op},
        {u"\\to", MathClass::Rel},
        {u"\\cdots", MathClass::Inner},
        {u"\\infty", MathClass::Ord},
        {u"\\not=", MathClass::Rel},
        {u"\\stackrel{?}{=}", MathClass::Rel},
        {u"\\mathbf{+}", MathClass::Bin},
        {u"\\operatorname{tr}", MathClass::Op},
        {u"\\left( x \\right)", MathClass::Inner},
    };
    for (const Case& c : cases) {
        const Result<MathList> list = MathParser::parse(QStringView(c.tex));
        ASSERT_TRUE(list.ok()) << QString::fromUtf16(c.tex).toStdString();
        ASSERT_EQ(list->size(), 1u) << QString::fromUtf16(c.tex).toStdString();
        EXPECT_EQ(list->front().mathClass, c.mathClass) << QString::fromUtf16(c.tex).toStdString();
    }
}
