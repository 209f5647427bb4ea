// The commands that answers use beyond the first subset: each family typesets, and the constructions
// that are more than a glyph have the structure TeX gives them.
#include "MathTestSupport.h"
#include "text/math/MathParser.h"

#include <cmath>

using namespace parlane;
using parlane::test::findBoxes;
using parlane::test::findGlyphs;
using parlane::test::typesetter;

namespace {

// In layout units, of which there are 1000 to the em at normal size, so this allows for rounding
// and no more.
constexpr double kTolerance = 1.0;

// A refused formula is recorded as a failure with its source and message, and an empty box is
// returned. ASSERT_TRUE cannot be used here, since it returns without a value and this function
// has to return a box.
MathBox layout(const QString& tex, bool display) {
    const Result<MathFormula> formula = typesetter().typeset(tex, display);
    EXPECT_TRUE(formula.ok()) << tex.toStdString() << ": "
                              << (formula.ok() ? "" : formula.error().message.toStdString());
    return formula.ok() ? formula->box : MathBox{};
}

// Lets the tests pass u"" literals directly. The literal is read up to its terminating null.
MathBox layout(const char16_t* tex, bool display) {
    return layout(QString::fromUtf16(tex), display);
}

} // namespace

class MathCoverageTest : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so the tests below need not ask for the font
    // themselves.
    void SetUp() override { PARLANE_REQUIRE_MATH_FONT(); }
};

TEST_F(MathCoverageTest, AcceptedCommandsTypeset) {
    // A row groups related commands in one formula, so a single refused command fails the whole
    // row. When adding a command, put it in the row of its family; the failure message prints the
    // row's source.
    const char16_t* const accepted[] = {
        // AMS symbols, some drawn from the sans face where the math font has none.
        u"\\leqq \\geqq \\lessgtr \\eqslantless \\precsim \\backsimeq \\Subset \\between",
        u"\\nRightarrow \\nleftrightarrow \\nprec \\nsubseteq \\lneqq \\gnapprox \\ntriangleleft",
        u"\\dashrightarrow \\dashleftarrow \\leftleftarrows \\curvearrowright \\circlearrowleft \\multimap",
        u"\\Diamond \\lozenge \\blacklozenge \\bigstar \\square \\blacksquare \\Game \\Finv \\digamma",
        u"\\veebar \\barwedge \\curlyvee \\boxtimes \\circledast \\divideontimes \\ltimes \\dotplus",
        u"\\lt \\gt \\owns \\iddots \\dotsi \\cdotp \\ldotp \\And \\AA \\notChar",
        // Operators, classes and limits.
        u"\\mathop{\\mathrm{Res}}_{z=0} f",
        u"a \\mathrel{R} b \\mathbin{*} c \\mathord{+} \\mathpunct{;} \\mathinner{x}",
        u"\\operatorname g (z) + \\operatorname*{argmin}_x f",
        u"\\sideset{_a^b}{_c^d}\\sum_{n=0}^{k} x",
        u"\\idotsint_V f \\quad \\intop_0^1 \\quad \\smallint \\quad \\oiiint \\quad \\iiiint",
        u"\\varlimsup_{n} \\varliminf_n \\varinjlim \\varprojlim \\injlim \\projlim",
        u"\\mathchoice{D}{T}{S}{SS}",
        // Fractions, binomials and their plain TeX forms.
        u"a \\over b",
        u"{n \\choose k} + {n \\brack k} + {n \\brace k} + {a \\atop b}",
        u"a \\above 1pt b + {1 \\overwithdelims [ ] 2} + {a \\abovewithdelims ( ) 0.5pt b}",
        u"\\genfrac{[}{]}{0pt}{3}{a}{b} + \\genfrac{}{}{}{}{x}{y} + \\genfrac \\{ ]{0.8pt}{0}{a}{b}",
        u"x \\buildrel a \\over = y",
        u"a \\bmod b + a \\mod b + a \\pmod b + a \\pod n",
        // Alphabets, switches and sizes.
        u"{\\rm d} x + {\\bf v} + {\\it w} + {\\sf s} + {\\tt t} + {\\cal L} + \\frak g + \\Bbb R + "
        u"\\mit\\Gamma",
        u"\\mathbfit{x} \\mathsfit{A} \\mathbfsf{B} \\mathbfsfit{C} \\mathbffrak{g} \\mathbfscr{L} "
        u"\\mathup{a}",
        u"\\symbb{R} \\symcal{C} \\symbf{v} \\symit{x} \\symtt{t} \\symsf{s} \\symnormal{n} \\pmb{\\mu}",
        u"{\\tiny a} {\\scriptsize b} {\\small c} d {\\large e} {\\Large f} {\\LARGE g} {\\huge h} {\\Huge "
        u"i}",
        // Text: nested faces, math inside, escapes, accents, ligatures, verbatim, logos.
        u"\\text{si $x > 0$ et \\(y<1\\)}",
        u"\\text{\\textbf{gras \\textit{et italique}} puis \\emph{accent}, \\texttt{code}, \\textsf{sans}}",
        u"\\text{\\'e \\`a \\^o \\\"u \\c{c} \\~n l'\\'et\\'e ``guillemets'' -- et --- \\ss{} \\o}",
        u"\\text{100\\,\\% \\$ \\& \\# \\_ \\{ \\}~fin}",
        u"\\textrm a + \\textit b + \\textbf c + \\mbox{d e} + \\hbox{f}",
        u"\\verb|a_b^c| + \\verb*|a b|",
        u"\\TeX + \\LaTeX + \\text{\\LaTeX}",
        // Spaces, kerns and skips in every unit.
        u"a\\kern1em b\\kern{2pt}c\\kern-0.5ex d",
        u"a\\mkern18mu b\\mskip{3mu}c\\mspace{4mu}d",
        u"a\\hskip 2pt plus 1fil minus 1pt b \\hspace{1cm} c \\hspace*{2mm} d \\hspace{1in} e",
        u"a\\enskip b\\space c\\nobreakspace d\\ e\\\u00A0f",
        u"a\\allowbreak b\\goodbreak c\\badbreak d\\nobreak e\\*f",
        u"\\left. a \\nonscript\\; \\middle| \\nonscript\\; b \\right.",
        // Boxes, rules, struts and moves.
        u"\\rule{1em}{0.5em} \\rule[-2pt]{1em}{2pt} \\Rule{1em}{1em}{0.5em} \\Space{1em}{1em}{0.5em}",
        u"\\strut x \\mathstrut y",
        u"\\smash{y} + \\smash[t]{y} + \\smash[b]{y}",
        u"a\\llap{x} b\\rlap{y} c\\clap{z} d\\mathllap{u} e\\mathrlap{v} f\\mathclap{w}",
        u"x\\raise 2pt{y}z + x\\lower{2pt}{y}z + \\moveright 1em {x} + \\moveleft 1em {x}",
        u"\\raisebox{0.5em}{b} + \\raisebox{-1ex}[0pt][0pt]{c}",
        u"\\fbox{cadre} \\framebox[2cm][c]{x} \\makebox[2cm]{y} \\parbox{2cm}{z} \\colorbox{red}{u}",
        u"\\fcolorbox{blue}{red}{v} \\vbox{x} \\vtop{y} \\vcenter{z} \\hsize=2cm \\vbox{w}",
        // Accents, braces and arrows.
        u"\\dddot{x} + \\ddddot{y} + \\skew{3}\\hat{A} + \\underbar{x}",
        u"\\overleftrightarrow{AB} + \\underleftarrow{AB} + \\underrightarrow{AB} + "
        u"\\underleftrightarrow{AB}",
        u"\\overparen{ab} + \\underparen{ab} + \\overbracket{ab} + \\underbracket{ab}",
        u"A \\xrightarrow[dessous]{dessus} B \\xleftarrow{n} C \\xRightarrow{f} D \\xmapsto{g} E",
        u"\\xhookrightarrow{i} \\xtwoheadrightarrow{p} \\xleftrightarrow{} \\xrightleftharpoons[b]{a}",
        u"\\overunderset{a}{b}{=} + x\\stackbin{a}{b}y",
        u"\\not3 + \\not\\longrightarrow + \\not\\in + \\not{abc}",
        // Delimiters.
        u"\\left\\lgroup a \\right\\rgroup \\left\\ulcorner A \\right\\urcorner \\left\\llcorner B "
        u"\\right\\lrcorner",
        u"\\left\\lt a \\right\\gt \\Big{(} \\big\\arrowvert \\bigg\\Arrowvert \\Bigg\\bracevert",
        // Environments.
        u"\\begin{eqnarray} a &=& b \\\\ c &=& d \\end{eqnarray}",
        u"\\begin{eqnarray*} a &=& b \\nonumber \\end{eqnarray*}",
        u"\\begin{multline} a \\\\ \\shoveleft b \\\\ \\shoveright c \\\\ d \\end{multline}",
        u"\\begin{gather} a \\\\ b \\end{gather}",
        u"\\begin{alignat}{2} a &= b & c &= d \\end{alignat}",
        u"\\begin{align*} a &= b \\begin{alignedat}{2} r&=s\\\\ & =t \\end{alignedat} \\\\ c&=d "
        u"\\end{align*}",
        u"\\begin{xalignat}{2} a&b & c&d \\end{xalignat}",
        u"\\begin{flalign} a &= b & \\end{flalign}",
        u"\\begin{smallmatrix} a & b \\\\ c & d \\end{smallmatrix}",
        u"\\begin{subarray}{l} a \\\\ b \\end{subarray} \\begin{crampedsubarray}{cc} a & b "
        u"\\end{crampedsubarray}",
        u"\\begin{pmatrix*}[r] a & -1 \\\\ -1 & d \\end{pmatrix*} \\begin{matrix*}[l] a \\end{matrix*}",
        u"\\begin{rcases} a & b \\\\ c & d \\end{rcases} \\begin{drcases} a \\end{drcases}",
        u"\\begin{darray}{rcl} a & = & b \\end{darray}",
        u"\\begin{displaymath} a \\end{displaymath} \\begin{math} b \\end{math}",
        // Array columns.
        u"\\begin{array}{r@{}l} a & b \\end{array} \\begin{array}{c@{+}c!{=}c} a & b & c \\end{array}",
        u"\\begin{array}{*{2}{c}|c} a & b & c \\end{array} \\begin{array}{*{2}rc} a & b & c \\end{array}",
        u"\\begin{array}{p{2em}m{1em}b{1em}} a & b & c \\end{array}",
        u"\\begin{array}{>{\\displaystyle}c<{\\,}} \\frac ab \\end{array}",
        u"\\begin{array}{c:c} a & b \\\\ \\hdashline c & d \\end{array}",
        u"\\begin{array}{w{r}{3em}W{l}{2em}} a & b \\end{array}",
        u"\\begin{array}[b]{c} a \\end{array}",
        u"\\begin{array}{cc} a & \\hfill b \\\\ d & ccc \\end{array}",
        // Plain TeX arrays and lines.
        u"\\matrix{a & b \\cr c & d} + \\pmatrix{a & b} + \\array{a & b \\\\ c & d}",
        u"f(x) = \\cases{1 & x > 0 \\cr 0 & x \\le 0}",
        u"\\eqalign{a &= b \\cr c &= d} \\eqalignno{a & b & c} \\leqalignno{a & b & c}",
        u"\\displaylines{a \\cr b}",
        u"a \\\\ b",
        u"a \\\\[2ex] b \\\\* c \\newline d \\break e",
    };
    for (const char16_t* tex : accepted) {
        // Both styles are tried because some constructions are laid out differently in each, such
        // as limits and \mathchoice.
        for (const bool display : {true, false}) {
            const Result<MathFormula> formula = typesetter().typeset(QStringView(tex), display);
            // Stops at the first refused row, as the formula is read just below. Rows after it are
            // then not tried.
            ASSERT_TRUE(formula.ok())
                << QString::fromUtf16(tex).toStdString() << ": " << formula.error().message.toStdString();
            // Being accepted is not enough: a command that was silently dropped from a row of its
            // own would give zero width, and a bad dimension could give a width that is not
            // finite.
            EXPECT_TRUE(std::isfinite(formula->width()) && formula->width() > 0)
                << QString::fromUtf16(tex).toStdString();
        }
    }
}

TEST_F(MathCoverageTest, InfixFractionsTakeTheirGroup) {
    const Result<MathList> over = MathParser::parse(u"x + {a + b \\over c} = y");
    ASSERT_TRUE(over.ok());
    // The five atoms are x, +, the braced group, = and y. The braces confine \over, so what stands
    // outside them stays out of the fraction.
    ASSERT_EQ(over->size(), 5u);
    const MathAtom& group = (*over)[2];
    // Inside the group \over has taken everything on both sides, which leaves a single fraction
    // atom: body holds the numerator and second the denominator.
    ASSERT_EQ(group.body.size(), 1u);
    EXPECT_EQ(group.body.front().kind, MathAtom::Kind::Fraction);
    EXPECT_EQ(group.body.front().body.size(), 3u); // a + b
    EXPECT_EQ(group.body.front().second.size(), 1u);

    const Result<MathList> choose = MathParser::parse(u"n \\choose k");
    ASSERT_TRUE(choose.ok());
    // With no braces around it, \choose takes the whole formula, so the list shrinks to one atom.
    // That atom is a fraction with parentheses and a bar of zero thickness.
    ASSERT_EQ(choose->size(), 1u);
    EXPECT_EQ(choose->front().delimiters, (std::vector<char32_t>{'(', ')'}));
    EXPECT_EQ(choose->front().thickness, 0);

    // \above and \genfrac draw their bar as thick as they say.
    for (const auto& [tex, thickness] :
         {std::pair{u"a \\above 2pt b", 200.0}, std::pair{u"\\genfrac{}{}{1pt}{}{a}{b}", 100.0}}) {
        // The expected values follow from 100 layout units to the point: 2pt gives 200 and 1pt
        // gives 100. The bar is looked up by its box name, so renaming that box in the layout
        // breaks this check.
        const MathBox root = layout(tex, false);
        const std::vector<test::FoundBox> bar = findBoxes(root, QStringLiteral("bar"));
        ASSERT_EQ(bar.size(), 1u) << QString::fromUtf16(tex).toStdString();
        EXPECT_NEAR(bar.front().box->height(), thickness, kTolerance);
    }
}

TEST_F(MathCoverageTest, ClassCommandsSetTheirClass) {
    struct Case {
        const char16_t* tex;
        MathClass mathClass;
    };
    // The arguments are chosen so that the command has to override the usual class: + is normally
    // a binary operator and becomes Ord under \mathord. The last rows check symbols that carry
    // their own class, including two typed as Unicode characters instead of commands.
    const Case cases[] = {
        {u"\\mathop{X}", MathClass::Op},       {u"\\mathrel{R}", MathClass::Rel},
        {u"\\mathbin{*}", MathClass::Bin},     {u"\\mathord{+}", MathClass::Ord},
        {u"\\mathopen{b}", MathClass::Open},   {u"\\mathclose{b}", MathClass::Close},
        {u"\\mathpunct{b}", MathClass::Punct}, {u"\\mathinner{ab}", MathClass::Inner},
        {u"\\leqq", MathClass::Rel},           {u"\\veebar", MathClass::Bin},
        {u"\\lozenge", MathClass::Ord},        {u"\\ulcorner", MathClass::Open},
        {u"\u2264", MathClass::Rel},           {u"\u2211", MathClass::Op},
    };
    for (const Case& c : cases) {
        const Result<MathList> list = MathParser::parse(QStringView(c.tex));
        ASSERT_TRUE(list.ok()) << QString::fromUtf16(c.tex).toStdString();
        // Whatever the braces hold, as in \mathinner{ab}, the command must give one atom;
        // otherwise the class read from the front would describe just a part of it.
        ASSERT_EQ(list->size(), 1u) << QString::fromUtf16(c.tex).toStdString();
        EXPECT_EQ(list->front().mathClass, c.mathClass) << QString::fromUtf16(c.tex).toStdString();
    }
    // \mathop takes limits in display style, as an operator does.
    EXPECT_FALSE(findBoxes(layout(u"\\mathop{X}_a^b", true), QStringLiteral("limits")).empty());
    // The same source outside display style has no limits box, so there the two scripts are set as
    // ordinary scripts.
    EXPECT_TRUE(findBoxes(layout(u"\\mathop{X}_a^b", false), QStringLiteral("limits")).empty());
}

TEST_F(MathCoverageTest, LinesAndChoicesFollowTheStyle) {
    // Lines at the top level stack, centred, in the formula's own style.
    const MathBox lines = layout(u"a \\\\ bb", true);
    // Plain letters are drawn as mathematical italic, so they are searched by those code points:
    // U+1D44E is a and U+1D44F is b.
    const test::FoundBox a = findGlyphs(lines, 0x1D44E).front();
    const std::vector<test::FoundBox> b = findGlyphs(lines, 0x1D44F);
    ASSERT_EQ(b.size(), 2u);
    // y grows upwards, so the first line has the larger value. More than 500 units, half an em,
    // separates two stacked lines from a mere shift.
    EXPECT_GT(a.y, b[0].y + 500);
    // Compares the middle of a with the middle of the pair, taken from the left edge of the first
    // b to the right edge of the second. Comparing left edges would fail, since the lines have
    // different widths.
    EXPECT_NEAR(a.x + a.box->width / 2, (b[0].x + b[1].x + b[1].box->width) / 2, kTolerance);
    // \mathchoice picks its part by style.
    EXPECT_EQ(findGlyphs(layout(u"\\mathchoice{D}{T}{S}{SS}", true), U'D').size(), 0u); // math italic D
    // The letters searched tell the parts apart: U+1D437 is the italic D for display style,
    // U+1D447 the T for text style, and U+1D446 the S, reached by placing the choice in a
    // superscript.
    EXPECT_EQ(findGlyphs(layout(u"\\mathchoice{D}{T}{S}{SS}", true), 0x1D437).size(), 1u);
    EXPECT_EQ(findGlyphs(layout(u"\\mathchoice{D}{T}{S}{SS}", false), 0x1D447).size(), 1u);
    EXPECT_EQ(findGlyphs(layout(u"x^{\\mathchoice{D}{T}{S}{SS}}", false), 0x1D446).size(), 1u);
    // \mod is spaced 18 mu in display and 12 mu elsewhere.
    const auto gapBeforeMod = [](bool display) {
        // The gap runs from the right edge of the italic a to the left edge of the upright m that
        // starts "mod".
        const MathBox box = layout(u"a \\mod b", display);
        const test::FoundBox letter = findGlyphs(box, 0x1D44E).front();
        const test::FoundBox m = findGlyphs(box, U'm').front();
        return m.x - (letter.x + letter.box->width);
    };
    // An em is 18 mu and 1000 units, so 18 mu gives 1000 and the 12 mu of the next check about
    // 667.
    EXPECT_NEAR(gapBeforeMod(true), 18 * 1000.0 / 18, kTolerance);
    EXPECT_NEAR(gapBeforeMod(false), 12 * 1000.0 / 18, kTolerance);
}

TEST_F(MathCoverageTest, SizesScaleAndBoxesAdjust) {
    // The size switch is carried by the scale of the glyph's box, relative to 1 for normal size.
    // The tolerance is tiny because the factor is taken from a table of sizes and not measured
    // from the font.
    EXPECT_NEAR(findGlyphs(layout(u"{\\Huge x}", false), 0x1D465).front().box->scale, 2.488, 1e-9);
    EXPECT_NEAR(findGlyphs(layout(u"{\\tiny x}", false), 0x1D465).front().box->scale, 0.5, 1e-9);
    // \smash keeps the ink and drops the extents; the laps take no width.
    const MathBox smashed = layout(u"\\smash{y}", false);
    EXPECT_EQ(smashed.ascent, 0);
    EXPECT_EQ(smashed.descent, 0);
    // The extents are zero but the glyph must still be drawn, which tells \smash from a command
    // that hides its content.
    EXPECT_EQ(smashed.drawList().glyphs.size(), 1u);
    // With [b] the depth alone is dropped, so the ascent stays that of an ordinary y.
    EXPECT_NEAR(layout(u"\\smash[b]{y}", false).ascent, layout(u"y", false).ascent, kTolerance);
    EXPECT_NEAR(layout(u"a\\rlap{xyz}", false).width, layout(u"a", false).width, kTolerance);
    // \raise and \lower move by their dimension, held to the bound.
    EXPECT_NEAR(findGlyphs(layout(u"\\raise 1em {y}", false), 0x1D466).front().y, 1000, kTolerance);
    // The request for 100em is held to 10em, hence 10000 and not 100000, and the sign is negative
    // because lowering goes down.
    EXPECT_NEAR(findGlyphs(layout(u"\\lower 100em {y}", false), 0x1D466).front().y, -10000, kTolerance);
    // A rule is as large as asked, within the bound.
    const MathDrawList rule = layout(u"\\rule{2em}{50em}", false).drawList();
    // The two dimensions are bounded separately: the 2em width is kept as 2000 units while the
    // 50em height is cut to 10000.
    ASSERT_EQ(rule.rules.size(), 1u);
    EXPECT_NEAR(rule.rules.front().width, 2000, kTolerance);
    EXPECT_NEAR(rule.rules.front().height, 10000, kTolerance);
}

TEST_F(MathCoverageTest, ArrayColumnsPlaceTheirMaterial) {
    // @{} removes the gaps around it; !{} keeps them; a fill aligns its cell.
    const double packed = layout(u"\\begin{array}{c@{}c} a & b \\end{array}", false).width;
    const double spaced = layout(u"\\begin{array}{cc} a & b \\end{array}", false).width;
    // The two arrays differ in nothing but @{}, so their difference in width is exactly the gap it
    // removes, one em.
    EXPECT_NEAR(spaced - packed, 1000, kTolerance); // the column gap between the two, as in TeX
    const MathBox material = layout(u"\\begin{array}{c@{+}c} a & b \\\\ c & d \\end{array}", false);
    EXPECT_EQ(findGlyphs(material, U'+').size(), 2u); // one per row
    // The second row is wider on purpose: it makes the column wide enough for \hfill to have room
    // to push x to the right. Without the fill x would sit in the middle.
    const MathBox filled = layout(u"\\begin{array}{c} \\hfill x \\\\ yyyy \\end{array}", false);
    const test::FoundBox x = findGlyphs(filled, 0x1D465).front();
    // Takes the last y found, which relies on findGlyphs listing the glyphs of a row from left to
    // right.
    const test::FoundBox lastY = findGlyphs(filled, 0x1D466).back();
    EXPECT_NEAR(x.x + x.box->width, lastY.x + lastY.box->width, kTolerance);
    // Repetition expands into columns; a dashed rule is drawn in pieces.
    const Result<MathList> repeated = MathParser::parse(u"\\begin{array}{*{3}{c}|c} a \\end{array}");
    ASSERT_TRUE(repeated.ok());
    // Three repeated columns and the one after the bar make four. Edges are numbered from the left
    // side of the array, so edge 3 lies between the third and the fourth column, where the single
    // rule stands.
    EXPECT_EQ(repeated->front().array.columns.size(), 4u);
    EXPECT_EQ(repeated->front().array.edges[3].rules, 1);
    EXPECT_GT(findBoxes(layout(u"\\begin{array}{c:c} a & b \\\\ c & d \\end{array}", false),
                        QStringLiteral("vline"))
                  .size(),
              1u);
    // Multline sets its first line left and its last right.
    const MathBox multline = layout(u"\\begin{multline} a \\\\ xxxxxx \\\\ b \\end{multline}", true);
    const test::FoundBox first = findGlyphs(multline, 0x1D44E).front();
    const test::FoundBox last = findGlyphs(multline, 0x1D44F).front();
    EXPECT_LT(first.x, kTolerance);
    // The middle line is about six letters wide. A centred b would start less than three letters
    // in, so a start beyond four widths of a shows that the last line is set to the right.
    EXPECT_GT(last.x, 4 * first.box->width);
}

TEST_F(MathCoverageTest, TextHoldsMathAndFaces) {
    // Math inside text is in text style, even in a display formula.
    const MathBox inside = layout(u"\\text{soit $\\frac{a}{b}$}", true);
    const test::FoundBox a = findGlyphs(inside, 0x1D44E).front();
    EXPECT_LT(a.box->scale, 1.0);
    // Text accents compose with their letter, ligatures make dashes and quotes.
    const Result<MathList> accents = MathParser::parse(u"\\text{\\'e--``x''}");
    ASSERT_TRUE(accents.ok());
    // The accent command and e become one character, U+00E9; two hyphens become the en dash
    // U+2013; the doubled quotes become U+201C and U+201D. This is settled in parsing, before a
    // font is involved.
    EXPECT_EQ(accents->front().text, QStringLiteral("\u00E9\u2013\u201Cx\u201D"));
    // Nested faces combine: bold inside italic is bold italic.
    const Result<MathList> nested = MathParser::parse(u"\\textit{a \\textbf{b}}");
    ASSERT_TRUE(nested.ok());
    // The text splits where the face changes: the first run is "a " in italic and the second is
    // "b". The size is asserted because the next line indexes the second run.
    ASSERT_EQ(nested->front().body.size(), 2u);
    EXPECT_EQ(nested->front().body[1].textFace, MathTextFace::BoldItalic);
}

TEST_F(MathCoverageTest, SymbolsTheMathFontLacksComeFromTheSansFace) {
    const std::shared_ptr<const MathTextFonts> faces = MathTextFonts::shared();
    // The fallback face depends on the fonts of the machine, so without it the test is skipped:
    // the symbols below would have nothing to be drawn with.
    if (faces->font(MathTextFace::SansSerif) == nullptr) {
        GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    for (const char16_t* tex : {u"\\Diamond", u"\\dashrightarrow", u"\\digamma"}) {
        const MathDrawList drawn = layout(tex, false).drawList();
        ASSERT_EQ(drawn.glyphs.size(), 1u) << QString::fromUtf16(tex).toStdString();
        // A drawn glyph records its source as a number: the value of the text face it came from,
        // or 0 for the math font, as the check on \leqq shows. Reordering MathTextFace therefore
        // affects how glyphs are drawn.
        EXPECT_EQ(drawn.glyphs.front().face, static_cast<uint8_t>(MathTextFace::SansSerif));
    }
    EXPECT_EQ(layout(u"\\leqq", false).drawList().glyphs.front().face, 0);
}
