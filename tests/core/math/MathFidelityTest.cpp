// Box sizes against TeX: each row was set by XeLaTeX with unicode-math and the same font (TeX Gyre
// DejaVu Math at 10 pt), and its width, height and depth read from the box, in em.
#include "MathTestSupport.h"

#include <cmath>

using namespace parlane;
using parlane::test::typesetter;

namespace {

// TeX rounds to scaled points and we to font units: 0.05 em is well under a visible difference and
// well over both roundings.
constexpr double kFidelityTolerance = 0.05;

struct TeXBox {
    const char16_t* tex;
    bool display;
    double width; // each NaN: not compared
    double height;
    double depth;
};

void expectLikeTeX(const TeXBox& row) {
    const QString tex = QString::fromUtf16(row.tex);
    const Result<MathFormula> formula = typesetter().typeset(tex, row.display);
    ASSERT_TRUE(formula.ok()) << qPrintable(tex) << ": " << qPrintable(formula.error().message);
    const double em = formula->unitsPerEm;
    const std::string label = tex.toStdString() + (row.display ? " (display)" : " (text)");
    if (!std::isnan(row.width)) {
        EXPECT_NEAR(formula->width() / em, row.width, kFidelityTolerance) << label << " width";
    }
    if (!std::isnan(row.height)) {
        EXPECT_NEAR(formula->ascent() / em, row.height, kFidelityTolerance) << label << " height";
    }
    if (!std::isnan(row.depth)) {
        EXPECT_NEAR(formula->descent() / em, row.depth, kFidelityTolerance) << label << " depth";
    }
}

constexpr double kAny = NAN;

} // namespace

class MathFidelityTest : public ::testing::Test {
protected:
    void SetUp() override { PARLANE_REQUIRE_MATH_FONT(); }
};

// What already agreed with TeX, kept as a guard while the rest moves.
TEST_F(MathFidelityTest, BasicConstructsMatchTeX) {
    const TeXBox rows[] = {
        {u"\\sqrt{x}", false, 1.385, 0.823, 0.103},
        {u"\\sqrt{\\frac{a}{b}}", true, 1.667, 1.466, 0.748},
        {u"\\frac{a}{b}", true, 0.933, 1.169, 0.651},
        {u"\\left( \\frac{a}{b} \\right)", true, 2.003, 1.182, 0.651},
        {u"\\left\\{ \\begin{matrix} a \\\\ b \\\\ c \\\\ d \\\\ e \\end{matrix} \\right.", true, 1.464,
         3.275, 2.725},
        {u"\\begin{pmatrix} a & b \\\\ c & d \\end{pmatrix}", true, 3.539, 1.475, 0.925},
        {u"\\begin{vmatrix} a & b \\\\ c & d \\end{vmatrix}", true, 2.891, 1.535, 0.985},
        {u"\\begin{aligned} a &= b \\\\ c &= d \\end{aligned}", true, 2.743, 1.625, 1.075},
        {u"x^x", false, kAny, 0.796, 0.0},
        {u"\\int_0^1", true, kAny, 1.394, 0.594},
    };
    for (const TeXBox& row : rows) {
        expectLikeTeX(row);
    }
}

// A stretched delimiter, radical or brace reaches its target as closely as its parts allow, instead of
// overshooting by up to one extender.
TEST_F(MathFidelityTest, AssembliesShrinkToTheirTarget) {
    const TeXBox rows[] = {
        {u"\\overbrace{a+b+c+d+e+f}", false, 10.313, kAny, kAny},
        {u"\\underbrace{a+b+c+d+e+f+g+h}", false, 14.164, kAny, kAny},
        {u"\\sqrt{\\dfrac{\\dfrac ab}{\\dfrac cd}}", true, kAny, 2.447, 1.696},
        {u"\\sqrt{\\begin{matrix} a \\\\ b \\\\ c \\\\ d \\end{matrix}}", true, 1.502, 2.875, 2.125},
        {u"\\sqrt{\\begin{matrix} a \\\\ b \\\\ c \\\\ d \\\\ e \\end{matrix}}", false, 1.502, 3.475, 2.725},
        {u"\\left( \\begin{matrix} a \\\\ b \\\\ c \\\\ d \\end{matrix} \\right)", true, 1.958, 2.675, 2.125},
        {u"\\left[ \\begin{matrix} a \\\\ b \\\\ c \\\\ d \\\\ e \\\\ f \\end{matrix} \\right]", true, 1.812,
         3.875, 3.325},
    };
    for (const TeXBox& row : rows) {
        expectLikeTeX(row);
    }
}

// A brace built from pieces sits on its content by its ink, as a single-glyph brace does, instead of
// floating above it.
TEST_F(MathFidelityTest, AssembledBracesSitOnTheirContent) {
    const TeXBox rows[] = {
        {u"\\overbrace{a+b+c+d+e+f}", false, 10.313, 1.068, 0.208},
        {u"\\underbrace{a+b+c+d+e+f}", false, 10.313, 0.760, 0.536},
        {u"\\overbrace{a+b+c}", false, 4.472, 1.068, 0.039},
    };
    for (const TeXBox& row : rows) {
        expectLikeTeX(row);
    }
}

// Primes are set as the base's superscript: a subscript goes under them, beside the base, and a run
// of primes is one multiple-prime character.
TEST_F(MathFidelityTest, PrimesAreSuperscripts) {
    const TeXBox rows[] = {
        {u"f'", false, 1.079, 0.760, 0.208},   {u"f''", false, 1.239, 0.760, 0.208},
        {u"x'''", false, 1.366, 0.749, 0.0},   {u"x''''", false, 1.526, 0.749, 0.0},
        {u"f'_n", false, 1.389, 0.760, 0.277}, {u"y_1'", false, 1.398, 0.749, 0.333},
        {u"f'^2", false, 1.655, 0.975, 0.208},
    };
    for (const TeXBox& row : rows) {
        expectLikeTeX(row);
    }
}

// Script letters take the font's script forms (wider, sturdier) rather than the base glyph shrunk.
TEST_F(MathFidelityTest, ScriptsUseTheFontsScriptForms) {
    const TeXBox rows[] = {
        {u"x_x", false, 1.394, 0.519, 0.277},
        {u"x^{x^x}", false, 2.025, 1.023, 0.0},
        {u"\\frac{a}{b}", false, 0.866, 0.830, 0.453},
        {u"\\left( \\frac{a}{b} \\right)", false, 1.876, 1.036, 0.486},
    };
    for (const TeXBox& row : rows) {
        expectLikeTeX(row);
    }
    const Result<MathFormula> formula = typesetter().typeset(u"x_x", false);
    ASSERT_TRUE(formula.ok());
    const std::vector<test::FoundBox> letters = test::findGlyphs(formula->box, 0x1D465);
    ASSERT_EQ(letters.size(), 2u);
    EXPECT_NEAR(letters[1].box->width / formula->unitsPerEm, 0.638, 0.005);
}

// \big, \Big, \bigg and \Bigg take amsmath's sizes: the delimiter that covers 1, 1.5, 2 and 2.5 times
// 1.2 strut heights.
TEST_F(MathFidelityTest, BigDelimitersTakeAmsmathSizes) {
    const TeXBox rows[] = {
        {u"\\bigl(", false, 0.448, 0.816, 0.266},  {u"\\Bigl(", false, 0.505, 1.087, 0.537},
        {u"\\biggl(", false, 0.570, 1.359, 0.809}, {u"\\Biggl(", false, 0.609, 1.628, 1.078},
        {u"\\big[", false, 0.435, 0.816, 0.266},   {u"\\Bigg\\{", false, 0.604, 1.628, 1.078},
        {u"x^{\\big(}", false, kAny, 1.302, 0.0},
    };
    for (const TeXBox& row : rows) {
        expectLikeTeX(row);
    }
}

// \binom and its kin take TeX's fixed delimiter sizes of a generalised fraction, not sizes fitted to
// their content.
TEST_F(MathFidelityTest, BinomialsTakeFixedDelimiters) {
    const TeXBox rows[] = {
        {u"\\binom{n}{k}", true, 1.886, 1.570, 1.020},
        {u"\\binom{n}{k}", false, 1.500, 0.836, 0.275},
        {u"\\dbinom{n}{k}", false, 1.886, 1.570, 1.020},
        {u"\\tbinom{n}{k}", true, 1.500, 0.836, 0.275},
        {u"\\binom{\\frac{a}{b}}{\\frac{c}{d}}", true, 2.125, 1.570, 1.143},
    };
    for (const TeXBox& row : rows) {
        expectLikeTeX(row);
    }
}

// \cfrac holds a strut in each numerator, as amsmath's does, and drops the null delimiter space after.
TEST_F(MathFidelityTest, ContinuedFractionsCarryAmsmathsStrut) {
    const TeXBox rows[] = {
        {u"\\cfrac{1}{1+\\cfrac{1}{1+\\cfrac{1}{x}}}", true, 4.803, 1.627, 3.645},
        {u"\\cfrac{1}{x}", true, 0.826, 1.627, 0.637},
        {u"\\cfrac[l]{1}{x+y}", true, 2.830, 1.627, 0.859},
    };
    for (const TeXBox& row : rows) {
        expectLikeTeX(row);
    }
}

// cases stretches its rows by 1.2, as amsmath's array stretch does.
TEST_F(MathFidelityTest, CasesRowsAreStretched) {
    const TeXBox rows[] = {
        {u"\\begin{cases} a & b \\\\ c & d \\end{cases}", true, 3.123, 1.715, 1.165},
        {u"\\begin{cases} x & x>0 \\\\ -x & x\\le 0 \\end{cases}", true, 5.911, 1.715, 1.165},
        {u"\\begin{cases} a & b \\\\ c & d \\end{cases}", false, 3.123, 1.715, 1.165},
    };
    for (const TeXBox& row : rows) {
        expectLikeTeX(row);
    }
}

// Limits set above and below keep a further stack gap of space beyond them.
TEST_F(MathFidelityTest, LimitsKeepSpaceBeyondThem) {
    const TeXBox rows[] = {
        {u"\\sum_{k=1}^n", true, 1.810, 1.649, 1.281},
        {u"\\sum^n", true, 1.249, 1.649, 0.481},
        {u"\\sum_k", true, 1.249, 1.031, 1.281},
        {u"\\prod_{i}^{N}", true, 1.352, 1.809, 1.254},
        // TeX sets "lim" in its text font, taller here: only the depth compares.
        {u"\\lim_{x\\to 0}", true, kAny, kAny, 0.797},
        {u"\\left[\\displaystyle\\sum_{k=1}^n x_k\\right]", false, 4.409, 1.677, 1.281},
        {u"\\overbrace{a+b+c+d+e+f}^{n}", true, 10.313, 1.686, 0.208},
        {u"\\underbrace{a+b+c+d+e+f}_{n}", true, 10.313, 0.760, 1.154},
        {u"\\underbrace{a+b}_{n}", false, kAny, 0.760, 0.982},
    };
    for (const TeXBox& row : rows) {
        expectLikeTeX(row);
    }
}

// Constructions accepted beyond the first subset, against the same TeX.
TEST_F(MathFidelityTest, AcceptedConstructsMatchTeX) {
    const TeXBox rows[] = {
        {u"\\begin{array}{c}a\\end{array}", false, 1.655, 0.875, 0.325},
        {u"\\begin{array}{cc}a&b\\end{array}", false, 3.348, 0.875, 0.325},
        {u"\\begin{array}{c@{}c}a&b\\end{array}", false, 2.348, 0.875, 0.325},
        {u"\\begin{array}{c@{+}c}a&b\\end{array}", false, 3.136, 0.875, 0.325},
        {u"\\begin{subarray}{c}a\\\\b\\end{subarray}", false, 0.626, 0.842, 0.292},
        {u"\\begin{alignedat}{2}a&=b&c&=d\\end{alignedat}", true, 5.434, 0.875, 0.325},
        {u"\\begin{gathered}a\\\\b\\\\c\\end{gathered}", true, 0.693, 2.375, 1.825},
        {u"a \\over b", false, 0.866, 0.830, 0.453},
        {u"\\genfrac{[}{]}{0pt}{}{a}{b}", true, 1.765, 1.566, 1.016},
        {u"A\\xrightarrow{abc}B", false, 4.754, 1.290, 0.0},
        {u"A\\xrightarrow[xyz]{abc}B", false, 4.905, 1.290, 0.805},
        {u"A\\xleftarrow{n}B", false, 3.540, 1.097, 0.0},
        {u"\\mathop{X}_a^b", true, 0.970, 1.451, 0.720},
        {u"\\sideset{_1^2}{_3^4}\\sum", true, 2.668, 1.403, 0.603},
        {u"\\overset{a}{=}", false, 0.788, 1.045, 0.0},
        {u"\\underset{a}{=}", false, 0.788, 0.415, 0.630},
        {u"\\smash{y}", false, 0.772, 0.0, 0.0},
        {u"\\rule{1em}{0.5em}", false, 1.0, 0.5, 0.0},
        {u"\\mathstrut x", false, 0.706, 0.726, 0.176},
        {u"\\dddot{x}", false, 0.706, 0.762, 0.0},
        {u"\\overleftrightarrow{AB}", false, 1.762, 1.045, 0.0},
    };
    for (const TeXBox& row : rows) {
        expectLikeTeX(row);
    }
}
