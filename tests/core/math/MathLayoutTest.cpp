// TeX's layout rules over the font's MATH constants, checked on the box tree.
#include "MathTestSupport.h"

#include <QStringList>

#include <cmath>

using namespace parlane;
using parlane::test::findBoxes;
using parlane::test::findGlyphs;
using parlane::test::FoundBox;
using parlane::test::typesetter;

namespace {

// Positions are sums of scaled font units: one unit of slack absorbs the rounding.
constexpr double kLayoutTolerance = 1.0;

// A function that returns a value cannot use ASSERT, so a failure is recorded here and an empty
// box goes back to the caller, whose own checks then run on it.
MathBox laidOut(const char16_t* tex, bool display) {
    const Result<MathFormula> formula = typesetter().typeset(QStringView(tex), display);
    EXPECT_TRUE(formula.ok()) << QString::fromUtf16(tex).toStdString() << ": "
                              << (formula.ok() ? "" : formula.error().message.toStdString());
    return formula.ok() ? formula->box : MathBox{};
}

// Returns the constant as the font holds it: lengths in font units, percentages as whole numbers,
// which callers divide by 100.
double c(hb_ot_math_constant_t which) {
    return typesetter().font()->constant(which);
}

// The factor for first-level scripts, as a fraction of full size: a percentage of 80 gives 0.8.
double scriptScale() {
    return c(HB_OT_MATH_CONSTANT_SCRIPT_PERCENT_SCALE_DOWN) / 100.0;
}

// Fails the test when the label occurs twice as well as when it is absent, so formulas passed here
// must contain the construct once. With no match the returned box pointer is not set, which is
// what the ASSERT_NE checks on it catch. Callers keep root in a local for as long as they read
// through that pointer.
FoundBox only(const MathBox& root, const char* label) {
    const std::vector<FoundBox> found = findBoxes(root, QString::fromLatin1(label));
    EXPECT_EQ(found.size(), 1u) << label;
    return found.empty() ? FoundBox{} : found.front();
}

// Positions are baselines with y growing upwards, so the upper edge adds the ascent and the lower
// edge subtracts the descent. A box at y = 700 with ascent 400 and descent 100 spans 600 to 1100.
double top(const FoundBox& f) {
    return f.y + f.box->ascent;
}
double bottom(const FoundBox& f) {
    return f.y - f.box->descent;
}

} // namespace

class MathLayoutTest : public ::testing::Test {
protected:
    // The helpers above dereference the shared typesetter's font, so the requirement is checked
    // before each test body instead of inside it.
    void SetUp() override { PARLANE_REQUIRE_MATH_FONT(); }
};

TEST_F(MathLayoutTest, FractionBarSitsOnTheAxisWithTheMinimumGaps) {
    const double axis = c(HB_OT_MATH_CONSTANT_AXIS_HEIGHT);
    const double thickness = c(HB_OT_MATH_CONSTANT_FRACTION_RULE_THICKNESS);
    struct Case {
        const char16_t* tex;
        bool display;
    };
    // Tall parts push the numerator up and the denominator down past the standard shifts.
    const Case cases[] = {
        {u"\\frac{a}{b}", true},
        {u"\\frac{a}{b}", false},
        {u"\\frac{\\int_0^1}{y_{j}^{2}}", true},
        {u"\\frac{\\int_0^1}{y_{j}^{2}}", false},
        {u"\\frac{x_{g_{g}}}{\\sqrt{y}}", true},
        {u"\\dfrac{p}{q}", false},
    };
    for (const Case& test : cases) {
        const MathBox root = laidOut(test.tex, test.display);
        // \dfrac sets its fraction in display style whatever the surrounding style, so that case
        // must be measured against the display constants although its display flag is false.
        const bool display = test.display || QString::fromUtf16(test.tex).contains(QStringLiteral("dfrac"));
        const FoundBox bar = only(root, "bar");
        const FoundBox numerator = only(root, "num");
        const FoundBox denominator = only(root, "den");
        ASSERT_NE(bar.box, nullptr);
        EXPECT_NEAR(bar.y, axis, kLayoutTolerance) << QString::fromUtf16(test.tex).toStdString();
        EXPECT_NEAR(bar.box->height(), thickness, kLayoutTolerance);
        // The gaps run from the bar's edges, not from the axis, and are minimums: with small parts
        // the standard shifts can leave more room than this.
        const double numeratorGap = c(display ? HB_OT_MATH_CONSTANT_FRACTION_NUM_DISPLAY_STYLE_GAP_MIN
                                              : HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_GAP_MIN);
        const double denominatorGap = c(display ? HB_OT_MATH_CONSTANT_FRACTION_DENOM_DISPLAY_STYLE_GAP_MIN
                                                : HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_GAP_MIN);
        EXPECT_GE(bottom(numerator) - top(bar), numeratorGap - kLayoutTolerance);
        EXPECT_GE(bottom(bar) - top(denominator), denominatorGap - kLayoutTolerance);
        // The shifts are lower bounds as well, since a tall part moves further out to keep its
        // gap. The denominator lies below the baseline, so its y is negative and the comparison
        // turns round.
        EXPECT_GE(numerator.y, c(display ? HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_DISPLAY_STYLE_SHIFT_UP
                                         : HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_SHIFT_UP) -
                                   kLayoutTolerance);
        EXPECT_LE(denominator.y,
                  -c(display ? HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_DISPLAY_STYLE_SHIFT_DOWN
                             : HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_SHIFT_DOWN) +
                      kLayoutTolerance);
    }
}

TEST_F(MathLayoutTest, FractionPartsTakeSmallerStyles) {
    // Display: parts in text style (full size); text: parts in script style.
    const MathBox display = laidOut(u"\\frac{a}{b}", true);
    // U+1D44E is the mathematical italic a that a plain letter a becomes, so the search uses that
    // code point rather than the ASCII one.
    EXPECT_DOUBLE_EQ(findGlyphs(display, 0x1D44E).front().box->scale, 1.0);
    const MathBox inlineFraction = laidOut(u"\\frac{a}{b}", false);
    EXPECT_DOUBLE_EQ(findGlyphs(inlineFraction, 0x1D44E).front().box->scale, scriptScale());
}

TEST_F(MathLayoutTest, BinomialStacksWithoutBarInsideDelimiters) {
    const MathBox root = laidOut(u"\\binom{n}{k}", true);
    EXPECT_TRUE(findBoxes(root, QStringLiteral("bar")).empty());
    const FoundBox numerator = only(root, "num");
    const FoundBox denominator = only(root, "den");
    // Without a bar there is one gap between the two parts, taken from the font's stack constants
    // instead of its fraction constants.
    EXPECT_GE(bottom(numerator) - top(denominator),
              c(HB_OT_MATH_CONSTANT_STACK_DISPLAY_STYLE_GAP_MIN) - kLayoutTolerance);
    EXPECT_EQ(findBoxes(root, QStringLiteral("delimiter")).size(), 2u);
}

TEST_F(MathLayoutTest, SuperscriptShiftFollowsCramping) {
    // A lone superscript rises by the standard shift, less in a cramped style (under a radical).
    const MathBox normalRoot = laidOut(u"x^2", false);
    const FoundBox normal = only(normalRoot, "sup");
    // The shift can be compared with y directly because the base sits on the formula's baseline at
    // y = 0. A low, single-letter base also keeps the rules for tall bases from raising the script
    // further.
    EXPECT_NEAR(normal.y, c(HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP), kLayoutTolerance);
    const MathBox crampedRoot = laidOut(u"\\sqrt{x^2}", false);
    const FoundBox cramped = only(crampedRoot, "sup");
    // The same comparison works under the radical because the radicand shares the outer baseline.
    // A radicand that was moved vertically would add its own offset to this y.
    EXPECT_NEAR(cramped.y, c(HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP_CRAMPED), kLayoutTolerance);
    // A subscript alone drops by the standard shift.
    const MathBox subRoot = laidOut(u"x_i", false);
    const FoundBox sub = only(subRoot, "sub");
    EXPECT_NEAR(sub.y, -c(HB_OT_MATH_CONSTANT_SUBSCRIPT_SHIFT_DOWN), kLayoutTolerance);
}

TEST_F(MathLayoutTest, ScriptsOnBoxesHangFromTheirEdgesAndKeepTheirGap) {
    // Each formula has one superscript and one subscript in all, as only() demands. The scripts
    // may be tall, but must not carry scripts of their own.
    const char16_t* const cases[] = {u"x_i^2", u"x_{\\int}^{\\int}", u"\\left(\\frac{a}{b}\\right)_{j}^{2}",
                                     u"{\\sum}_{k}^{\\frac{1}{2}}"};
    for (const char16_t* tex : cases) {
        const MathBox root = laidOut(tex, false);
        const FoundBox sup = only(root, "sup");
        const FoundBox sub = only(root, "sub");
        // Tall scripts would collide at their standard shifts, so the layout has to spread them
        // until the gap between the superscript's lower edge and the subscript's upper edge is
        // large enough.
        EXPECT_GE(bottom(sup) - top(sub), c(HB_OT_MATH_CONSTANT_SUB_SUPERSCRIPT_GAP_MIN) - kLayoutTolerance)
            << QString::fromUtf16(tex).toStdString();
        // This minimum is measured from the baseline of the base, y = 0, so a superscript with a
        // deep descent has to rise to respect it.
        EXPECT_GE(bottom(sup), c(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BOTTOM_MIN) * 1.0 - kLayoutTolerance);
    }
    // A tall base lifts its superscript: no more than the drop below the base's top.
    const MathBox fenced = laidOut(u"\\left(\\frac{a}{b}\\right)^{2}", true);
    const FoundBox sup = only(fenced, "sup");
    // The ascent serves as a y coordinate here because the fenced box sits on the formula's
    // baseline.
    const double baseTop = only(fenced, "fenced").box->ascent;
    // The permitted drop is a length in the script's size, hence the scale. With a base top of
    // 1200, a drop of 250 and a scale of 0.8, the superscript's baseline must be at 1200 - 200 =
    // 1000 or higher.
    EXPECT_GE(sup.y, baseTop - c(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BASELINE_DROP_MAX) * scriptScale() -
                         kLayoutTolerance);
}

TEST_F(MathLayoutTest, ScriptsShrinkTwiceThenStay) {
    // The letters y, z and w sit at nesting levels one, two and three. The third level reuses the
    // scale of the second, so z and w come out the same size.
    const MathBox root = laidOut(u"x^{y^{z^{w}}}", false);
    EXPECT_DOUBLE_EQ(findGlyphs(root, 0x1D466).front().box->scale, scriptScale());
    const double scriptScript = c(HB_OT_MATH_CONSTANT_SCRIPT_SCRIPT_PERCENT_SCALE_DOWN) / 100.0;
    EXPECT_DOUBLE_EQ(findGlyphs(root, 0x1D467).front().box->scale, scriptScript);
    EXPECT_DOUBLE_EQ(findGlyphs(root, 0x1D464).front().box->scale, scriptScript);
}

TEST_F(MathLayoutTest, LimitsInDisplayScriptsInText) {
    struct Case {
        const char16_t* tex;
        bool display;
        bool limits;
    };
    // Three things decide the placement: the operator's own habit (\sum and \lim take limits, \int
    // and \sin do not), the style, since limits by habit apply in display only, and an explicit
    // \limits or \nolimits, which overrides both.
    const Case cases[] = {
        {u"\\sum_{i=1}^{n}", true, true},
        {u"\\sum_{i=1}^{n}", false, false},
        {u"\\lim_{x\\to 0}", true, true},
        {u"\\lim_{x\\to 0}", false, false},
        {u"\\max_{x}", true, true},
        {u"\\int_0^1", true, false},
        {u"\\sin^2", true, false},
        {u"\\sum\\limits_{i}", false, true},
        {u"\\sum\\nolimits_{i}", true, false},
        {u"\\int\\limits_0^1", false, true},
        {u"\\operatorname*{arg\\,max}_x", true, true},
        {u"\\operatorname{tr}_x", true, false},
    };
    for (const Case& test : cases) {
        const MathBox root = laidOut(test.tex, test.display);
        // Both labels are checked so that a formula with neither box, or with both, fails too.
        EXPECT_EQ(!findBoxes(root, QStringLiteral("limits")).empty(), test.limits)
            << QString::fromUtf16(test.tex).toStdString() << (test.display ? " display" : " text");
        EXPECT_EQ(!findBoxes(root, QStringLiteral("scripts")).empty(), !test.limits)
            << QString::fromUtf16(test.tex).toStdString();
    }
}

TEST_F(MathLayoutTest, LimitsKeepTheirGapsAndOperatorsCentreOnTheAxis) {
    const MathBox root = laidOut(u"\\sum_{i=1}^{n}", true);
    const FoundBox op = only(root, "op");
    const FoundBox upper = only(root, "upper");
    const FoundBox lower = only(root, "lower");
    // Each limit obeys two minimums: a gap between the facing edges and a distance from the
    // operator's edge to the limit's baseline. Whichever asks for more decides, so both are tested
    // as lower bounds.
    EXPECT_GE(bottom(upper) - top(op), c(HB_OT_MATH_CONSTANT_UPPER_LIMIT_GAP_MIN) - kLayoutTolerance);
    EXPECT_GE(upper.y - top(op), c(HB_OT_MATH_CONSTANT_UPPER_LIMIT_BASELINE_RISE_MIN) - kLayoutTolerance);
    EXPECT_GE(bottom(op) - top(lower), c(HB_OT_MATH_CONSTANT_LOWER_LIMIT_GAP_MIN) - kLayoutTolerance);
    EXPECT_GE(bottom(op) - lower.y, c(HB_OT_MATH_CONSTANT_LOWER_LIMIT_BASELINE_DROP_MIN) - kLayoutTolerance);
    // The mean of the two edges is the operator's vertical middle, which must lie on the axis
    // rather than on the baseline.
    EXPECT_NEAR((top(op) + bottom(op)) / 2, c(HB_OT_MATH_CONSTANT_AXIS_HEIGHT), kLayoutTolerance);
    // Display operators take a variant at least as tall as the font asks; text ones do not grow.
    EXPECT_GE(op.box->height(), c(HB_OT_MATH_CONSTANT_DISPLAY_OPERATOR_MIN_HEIGHT) - kLayoutTolerance);
    const MathBox inlineRoot = laidOut(u"\\sum_{i=1}^{n}", false);
    const FoundBox small = only(inlineRoot, "op");
    EXPECT_LT(small.box->height(), op.box->height());
}

TEST_F(MathLayoutTest, DelimitersFollowTeXsSizeRule) {
    const double axis = c(HB_OT_MATH_CONSTANT_AXIS_HEIGHT);
    const char16_t* const cases[] = {
        u"\\left( x \\right)",
        u"\\left( \\frac{a}{b} \\right)",
        u"\\left[ \\int_0^1 \\right]",
        u"\\left\\{ \\begin{matrix} 1 \\\\ 2 \\\\ 3 \\\\ 4 \\\\ 5 \\\\ 6 \\\\ 7 \\\\ 8 \\end{matrix} "
        u"\\right.",
        u"\\left| \\sum_{i=1}^{n} \\right|",
        u"\\left\\langle \\dfrac{\\dfrac{a}{b}}{c} \\right\\rangle",
    };
    for (const char16_t* tex : cases) {
        const MathBox root = laidOut(tex, true);
        const FoundBox fenced = only(root, "fenced");
        // Restarts at zero for every formula, and the loop below leaves the delimiters out:
        // counting them would measure the fence against itself.
        double contentAscent = 0;
        double contentDescent = 0;
        for (const MathBox& child : fenced.box->children) {
            if (child.label != QStringLiteral("delimiter")) {
                contentAscent = std::max(contentAscent, child.ascent);
                contentDescent = std::max(contentDescent, child.descent);
            }
        }
        // A delimiter is centred on the axis, so the content's farther side sets the size for both
        // halves. With an axis of 250, an ascent of 1250 and a descent of 450 give max(1000, 700)
        // = 1000.
        const double extent = std::max(contentAscent - axis, contentDescent + axis);
        // The delimiter may cover 90.1 percent of twice the extent, or fall half an em (500 units)
        // short of it, whichever is larger. An extent of 1000 needs max(1802, 1500) = 1802; an
        // extent of 3000 needs max(5406, 5500) = 5500, so the second term takes over for very tall
        // content.
        const double required = std::max(extent * 2 * 0.901, 2 * extent - 0.5 * 1000);
        // The left delimiter is the first child. It is the one examined because the \right. case
        // has no visible delimiter on the other side.
        const MathBox& left = fenced.box->children.front();
        // A lower bound, because size variants come in steps and the chosen one may be taller than
        // required.
        EXPECT_GE(left.height(), required - kLayoutTolerance) << QString::fromUtf16(tex).toStdString();
        EXPECT_NEAR((left.ascent - left.descent) / 2, axis, kLayoutTolerance)
            << QString::fromUtf16(tex).toStdString();
    }
    // Past the largest size variant the delimiter is assembled from pieces.
    EXPECT_FALSE(findBoxes(laidOut(cases[3], true), QStringLiteral("assembly")).empty());
}

TEST_F(MathLayoutTest, BigDelimitersGrowByStep) {
    const MathBox root = laidOut(u"\\big( \\Big( \\bigg( \\Bigg(", false);
    // The comparisons below rely on the boxes coming back in formula order, from \big to \Bigg.
    const std::vector<FoundBox> delimiters = findBoxes(root, QStringLiteral("delimiter"));
    ASSERT_EQ(delimiters.size(), 4u);
    for (std::size_t i = 1; i < delimiters.size(); ++i) {
        EXPECT_GT(delimiters[i].box->height(), delimiters[i - 1].box->height());
    }
    // A step is 1.2 parenthesis heights.
    const MathGlyphMetrics paren = typesetter().font()->metrics(typesetter().font()->glyph(U'('));
    EXPECT_NEAR(delimiters[0].box->height(), 1.2 * (paren.ascent + paren.descent), kLayoutTolerance);
}

TEST_F(MathLayoutTest, RadicalKeepsItsGapAndRaisesItsDegree) {
    // The style changes the required gap, so both are tried; the fraction inside makes the
    // radicand tall enough for the surd to grow.
    for (const bool display : {true, false}) {
        const MathBox root = laidOut(u"\\sqrt[3]{\\frac{a}{b}}", display);
        const FoundBox radicand = only(root, "radicand");
        const FoundBox overbar = only(root, "overbar");
        const FoundBox surd = only(root, "surd");
        const FoundBox degree = only(root, "degree");
        const double gap = c(display ? HB_OT_MATH_CONSTANT_RADICAL_DISPLAY_STYLE_VERTICAL_GAP
                                     : HB_OT_MATH_CONSTANT_RADICAL_VERTICAL_GAP);
        EXPECT_GE(bottom(overbar) - top(radicand), gap - kLayoutTolerance);
        EXPECT_NEAR(overbar.box->height(), c(HB_OT_MATH_CONSTANT_RADICAL_RULE_THICKNESS), kLayoutTolerance);
        // Bar and surd must share their upper edge, or the corner of the radical sign would show a
        // step.
        EXPECT_NEAR(top(overbar), top(surd), kLayoutTolerance);
        // The surd has to span the radicand and the gap above it, otherwise its foot would end
        // above the bottom of the content.
        EXPECT_GE(surd.box->height(), radicand.box->height() + gap - kLayoutTolerance);
        // The raise is a share of the surd's full height counted from its lower edge. At 60
        // percent, a surd 1500 units high puts the bottom of the degree 900 units above its foot.
        const double raise =
            c(HB_OT_MATH_CONSTANT_RADICAL_DEGREE_BOTTOM_RAISE_PERCENT) / 100 * surd.box->height();
        EXPECT_NEAR(bottom(degree), bottom(surd) + raise, kLayoutTolerance);
        // The degree goes straight to the second script size, in display and in text alike.
        const double scriptScript = c(HB_OT_MATH_CONSTANT_SCRIPT_SCRIPT_PERCENT_SCALE_DOWN) / 100.0;
        EXPECT_DOUBLE_EQ(findGlyphs(root, U'3').front().box->scale, scriptScript);
    }
}

TEST_F(MathLayoutTest, SpacingFollowsAtomClasses) {
    // A mu is one eighteenth of an em, about 55.6 units here, so the 4 mu beside a plus come to
    // about 222 units.
    const double mu = 1000.0 / 18;
    struct Case {
        const char16_t* tex;
        char32_t left;
        char32_t right;
        double space; // in mu
    };
    // The zero cases are the subtle ones. A minus at the start, after an opening parenthesis or
    // after a relation has no left operand, so it is spaced as a sign rather than as a binary
    // operator. In x^{a+b} the plus stays binary, but such space is dropped in script styles. For
    // \sin x the left neighbour is n, the last letter of the operator name.
    const Case cases[] = {
        {u"a+b", 0x1D44E, U'+', 4},        {u"a=b", 0x1D44E, U'=', 5},
        {u"a,b", U',', 0x1D44F, 3},        {u"-b", 0x2212, 0x1D44F, 0},
        {u"(-b)", 0x2212, 0x1D44F, 0},     {u"a=-b", 0x2212, 0x1D44F, 0},
        {u"x^{a+b}", 0x1D44E, U'+', 0},    {u"\\sin x", U'n', 0x1D465, 3},
        {u"a\\,b", 0x1D44E, 0x1D44F, 3},   {u"a\\quad b", 0x1D44E, 0x1D44F, 18},
        {u"a \\le b", 0x1D44E, 0x2264, 5}, {u"a \\times b", 0x1D44E, 0xD7, 4},
    };
    for (const Case& test : cases) {
        const MathBox root = laidOut(test.tex, false);
        const std::vector<FoundBox> left = findGlyphs(root, test.left);
        const std::vector<FoundBox> right = findGlyphs(root, test.right);
        ASSERT_FALSE(left.empty()) << QString::fromUtf16(test.tex).toStdString();
        ASSERT_FALSE(right.empty()) << QString::fromUtf16(test.tex).toStdString();
        // Measured from the end of the left glyph's box to the origin of the right one, so what
        // remains is the space inserted between them.
        const double gap = right.front().x - (left.front().x + left.front().box->width);
        EXPECT_NEAR(gap, test.space * mu * left.front().box->scale, kLayoutTolerance)
            << QString::fromUtf16(test.tex).toStdString();
    }
}

TEST_F(MathLayoutTest, AlphabetsMapToMathematicalLetters) {
    struct Case {
        const char16_t* tex;
        char32_t codepoint;
    };
    // Some letters lie outside the regular alphabets: Unicode had already placed italic h,
    // double-struck R and script L among the letterlike symbols (U+210E, U+211D, U+2112), so a
    // plain offset from the letter A would miss them. Lowercase Greek is italic by default and
    // uppercase upright, as in TeX.
    const Case cases[] = {
        {u"x", 0x1D465},
        {u"h", 0x210E},
        {u"\\mathrm{x}", U'x'},
        {u"\\mathbf{x}", 0x1D431},
        {u"\\mathbb{R}", 0x211D},
        {u"\\mathbb{A}", 0x1D538},
        {u"\\mathcal{L}", 0x2112},
        {u"\\mathfrak{g}", 0x1D524},
        {u"\\mathsf{S}", 0x1D5B2},
        {u"\\mathit{\\Omega}", 0x1D6FA},
        {u"\\alpha", 0x1D6FC},
        {u"\\Gamma", 0x393},
        {u"\\varphi", 0x1D711},
        {u"\\boldsymbol{\\alpha}", 0x1D736},
        {u"2", U'2'},
        {u"\\mathbf{2}", 0x1D7D0},
        {u"\\mathrm{\\alpha}", 0x3B1},
    };
    for (const Case& test : cases) {
        const MathBox root = laidOut(test.tex, false);
        EXPECT_EQ(findGlyphs(root, test.codepoint).size(), 1u) << QString::fromUtf16(test.tex).toStdString();
    }
}

TEST_F(MathLayoutTest, TextRunsAreShapedUpright) {
    const MathBox root = laidOut(u"\\text{si } x", false);
    const FoundBox text = only(root, "text");
    EXPECT_EQ(findGlyphs(root, U's').size(), 1u);
    // The space inside \text is kept as a glyph, while the one before x is math-mode space and
    // leaves nothing, hence exactly one.
    EXPECT_EQ(findGlyphs(root, U' ').size(), 1u);
    EXPECT_GT(text.box->width, 0);
}

// \textit, \textbf, \texttt, \mathit and \mathtt set words in text faces, shaped as one run: no math
// spacing between the letters, the face's own ligatures, a typewriter face for typewriter text.
TEST_F(MathLayoutTest, WordsInTextFacesAreShapedAsWords) {
    const std::shared_ptr<const MathTextFonts> faces = MathTextFonts::shared();
    // A face that is not installed gives a null font. Shaping the reference words needs real ones,
    // so the test is skipped instead of failing.
    if (faces->font(MathTextFace::Italic) == nullptr || faces->font(MathTextFace::Monospace) == nullptr) {
        GTEST_SKIP() << "the text faces (fonts-dejavu-core, fonts-jetbrains-mono) are not installed";
    }
    struct Case {
        const char16_t* tex;
        MathTextFace face;
        const char* word; // the word shaped on its own in the face
    };
    const Case cases[] = {
        {u"\\textit{hauteur}", MathTextFace::Italic, "hauteur"},
        {u"\\mathit{diff}", MathTextFace::Italic, "diff"},
        {u"\\textbf{gras}", MathTextFace::Bold, "gras"},
        {u"\\mathtt{code}", MathTextFace::Monospace, "code"},
        {u"\\texttt{code}", MathTextFace::Monospace, "code"},
    };
    for (const Case& test : cases) {
        const std::string label = QString::fromUtf16(test.tex).toStdString();
        const MathBox root = laidOut(test.tex, false);
        const FoundBox text = only(root, "text");
        ASSERT_NE(text.box, nullptr) << label;
        for (const MathBox& glyph : text.box->children) {
            // Glyph numbers mean something only within their own font, so each glyph box records
            // its face as a small integer, compared here with the enum's value.
            EXPECT_EQ(glyph.face, static_cast<uint8_t>(test.face)) << label;
        }
        // The reference width comes from shaping the word directly with HarfBuzz, past the
        // typesetter. A length of -1 means the text ends at its null terminator.
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_utf8(buffer, test.word, -1, 0, -1);
        // HarfBuzz needs a direction and script before shaping; they are guessed from the letters
        // themselves.
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(faces->font(test.face), buffer, nullptr, 0);
        unsigned int count = 0;
        // The array belongs to the buffer, so the advances are summed before the buffer is
        // destroyed.
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        double width = 0;
        for (unsigned int i = 0; i < count; ++i) {
            width += positions[i].x_advance;
        }
        hb_buffer_destroy(buffer);
        // The sum is in the face's HarfBuzz scale, so equality also requires that scale to match
        // the units of the layout. A face left at another number of units per em would fail here.
        EXPECT_NEAR(text.box->width, width, kLayoutTolerance) << label;
        // Comparing glyph counts, not letters, allows for ligatures: if the face joins the ff of
        // diff, both sides count one glyph fewer.
        EXPECT_EQ(text.box->children.size(), count) << label;
    }
    // Letters of a typewriter word share one advance.
    const MathBox code = laidOut(u"\\mathtt{mil}", false);
    const FoundBox word = only(code, "text");
    ASSERT_EQ(word.box->children.size(), 3u);
    // The m and the l differ clearly in width in a proportional face, so equal advances show that
    // the typewriter face was used.
    EXPECT_DOUBLE_EQ(word.box->children[0].width, word.box->children[2].width);
}

TEST_F(MathLayoutTest, AlignedColumnsLineUpTheirRelations) {
    const MathBox root =
        laidOut(u"\\begin{aligned} f(x) &= (a+b)^2 \\\\ &= a^2 + 2ab + b^2 \\end{aligned}", true);
    const std::vector<FoundBox> equals = findGlyphs(root, U'=');
    ASSERT_EQ(equals.size(), 2u);
    // The second row has nothing left of its alignment mark, so its relation lines up only if the
    // column takes the width of f(x) from the first row.
    EXPECT_NEAR(equals[0].x, equals[1].x, kLayoutTolerance);
    // The relation keeps its thick space after the alignment point.
    const std::vector<FoundBox> paren = findGlyphs(root, U')');
    // The first closing parenthesis is that of f(x), left of the alignment point; the one of (a+b)
    // comes after the relation. The thick space is 5 mu, about 278 units.
    EXPECT_GT(equals[0].x, paren.front().x + paren.front().box->width + 5 * 1000.0 / 18 - kLayoutTolerance);
}

TEST_F(MathLayoutTest, ArraysCentreOnTheAxisAndDrawTheirRules) {
    const MathBox root =
        laidOut(u"\\begin{array}{|c|c|} \\hline a & b \\\\ \\hline c & d \\\\ \\hline \\end{array}", false);
    const FoundBox array = only(root, "array");
    // Half the difference between ascent and descent is the height of the box's middle above its
    // baseline. An ascent of 900 and a descent of 400 put it at 250.
    EXPECT_NEAR((array.box->ascent - array.box->descent) / 2, c(HB_OT_MATH_CONSTANT_AXIS_HEIGHT),
                kLayoutTolerance);
    EXPECT_EQ(findBoxes(root, QStringLiteral("hline")).size(), 3u);
    // One rule per bar in the column specification, running through both rows; rules drawn row by
    // row would give six.
    EXPECT_EQ(findBoxes(root, QStringLiteral("vline")).size(), 3u);
    // Rows stack downwards: a above c.
    EXPECT_GT(findGlyphs(root, 0x1D44E).front().y, findGlyphs(root, 0x1D450).front().y);
}

TEST_F(MathLayoutTest, AccentsAttachAtTheBasesAccentPoint) {
    const MathBox root = laidOut(u"\\hat{x}", false);
    const FoundBox base = findGlyphs(root, 0x1D465).front();
    const FoundBox mark = only(root, "accent");
    // An accent point is an offset inside its own box, so each is added to its box's x before the
    // two are compared.
    EXPECT_NEAR(mark.x + mark.box->topAccent, base.x + base.box->topAccent, kLayoutTolerance);
    // Wide accents take the first size variant that covers their base.
    const MathBox wide = laidOut(u"\\widehat{ab}", false);
    EXPECT_GE(only(wide, "accent").box->width, only(wide, "base").box->width);
    const MathBox narrow = laidOut(u"\\widehat{a}", false);
    EXPECT_LT(only(narrow, "accent").box->width, only(wide, "accent").box->width);
    const MathBox brace = laidOut(u"\\overbrace{a+b+c+d}^{n}", true);
    // The overbrace's first child is the content it spans. The brace may be wider than that, but
    // not narrower.
    EXPECT_GE(only(brace, "brace").box->width,
              only(brace, "overbrace").box->children.front().width - kLayoutTolerance);
    // A superscript on a brace is set as a limit, so it carries the label upper and lies above the
    // brace instead of beside it.
    EXPECT_GT(only(brace, "upper").y, top(only(brace, "brace")));
}

TEST_F(MathLayoutTest, PhantomsMeasureWithoutDrawing) {
    const MathBox root = laidOut(u"\\phantom{x}y", false);
    // The phantom's box stays in the tree for its size, but its glyph must not reach the draw
    // list, which leaves the y alone.
    EXPECT_EQ(root.drawList().glyphs.size(), 1u);
    // The y must start after the hidden x. Half an em is a loose bound that the letter's width
    // exceeds, while a phantom without width would leave y near 0.
    EXPECT_GT(findGlyphs(root, 0x1D466).front().x, 500);
    const MathBox vertical = laidOut(u"\\vphantom{\\int}y", false);
    // A vertical phantom is the opposite case: it adds no width, so y stays at the origin, yet the
    // integral's height still raises the formula.
    EXPECT_NEAR(findGlyphs(vertical, 0x1D466).front().x, 0, kLayoutTolerance);
    EXPECT_GT(vertical.ascent, laidOut(u"y", false).ascent);
}

TEST_F(MathLayoutTest, BoxedFramesWithFourRules) {
    const MathBox root = laidOut(u"\\boxed{x}", false);
    const MathDrawList drawn = root.drawList();
    ASSERT_EQ(drawn.rules.size(), 4u);
    const FoundBox x = findGlyphs(root, 0x1D465).front();
    for (const MathRulePlacement& rule : drawn.rules) {
        // Each rule must lie wholly on one side of the letter: left, right, above or below. A
        // rule's y is its lower edge, so its top is y plus height. The last test compares with the
        // baseline, since x has no depth.
        EXPECT_TRUE(rule.x + rule.width <= x.x + kLayoutTolerance ||
                    rule.x >= x.x + x.box->width - kLayoutTolerance ||
                    rule.y >= x.box->ascent - kLayoutTolerance || rule.y + rule.height <= kLayoutTolerance);
    }
}

TEST_F(MathLayoutTest, TagIsDrawnAfterAQuad) {
    const MathBox root = laidOut(u"E = mc^2 \\tag{1}", true);
    const std::vector<FoundBox> open = findGlyphs(root, U'(');
    // The source has no parentheses of its own, so the single opening one found is the one that
    // the tag puts round its number.
    ASSERT_EQ(open.size(), 1u);
    const FoundBox two = findGlyphs(root, U'2').front();
    // A quad is one em, 1000 units. It is counted from the exponent 2, the last glyph of the
    // equation.
    EXPECT_GE(open.front().x, two.x + two.box->width + 1000 - kLayoutTolerance);
    EXPECT_EQ(findGlyphs(root, U'1').size(), 1u);
}

TEST_F(MathLayoutTest, CharactersTheFontLacksAreErrors) {
    // The two lines take different routes, a math symbol and a shaped text run. Each must report
    // an error instead of drawing a missing-character box.
    EXPECT_FALSE(typesetter().typeset(u"\u4E2D", false).ok());
    EXPECT_FALSE(typesetter().typeset(u"\\text{\u4E2D}", false).ok());
}

TEST_F(MathLayoutTest, DumpIsReadable) {
    const Result<MathFormula> formula = typesetter().typeset(u"x^2", false);
    ASSERT_TRUE(formula.ok());
    const QStringList lines = formula->box.dump().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line per box: the formula, the box that joins base and script, the x, the superscript
    // list and its 2. Each nesting level indents by two spaces, so x and the superscript, two
    // levels down, begin with four.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("list formula x=0 y=0 w=")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("    glyph U+1D465 #")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("    list sup x=")));
    // The scale is printed as a percentage, so s=80 shows the 2 at the first script size.
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral(" s=80")));
}
