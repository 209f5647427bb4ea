// Renders formulas in light and dark into the build tree's gallery folder, so a person can look at
// them: display blocks (centred, scrolling, failed), inline formulas on a text baseline, and the whole
// corpus. It fails when a formula cannot be drawn, not on pixel differences.
#include "design/DesignTokens.h"
#include "rendering/MathBlockView.h"
#include "rendering/MathRenderer.h"
#include "support/LayoutCheck.h"
#include "text/math/MathTypesetter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

using namespace parlane;

namespace {

// Fills its whole area with the theme's background before the children paint over it. Formula
// images are transparent around the ink, so without this fill the saved picture would not show
// them on the scheme's own background. The colour is looked up at paint time, so the scheme only
// has to be set before the page is shown.
class MathPage : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), DesignTokens::shared().color(ColorRole::bg));
    }
};

// Lines of text with inline formulas, each formula's baseline on the text baseline. "$" toggles
// between text and TeX.
class InlineLines : public QWidget {
public:
    // Takes the lines in "$" notation and the font size used for both the words and the formulas.
    InlineLines(QStringList lines, double fontSize)
        : m_lines(std::move(lines))
        , m_fontSize(fontSize) {
        // A plain QWidget gives its layout no size hint, so this minimum is what reserves room for
        // the lines. The factor 3 must match lineHeight in paintEvent: five lines at size 15
        // reserve 5 × 15 × 3 = 225.
        setMinimumHeight(int(m_lines.size() * fontSize * 3));
    }

protected:
    // Draws each line from left to right with a running x, placing words and formula images
    // against one shared baseline. Nothing wraps: a line longer than the widget is cut off at its
    // right edge.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QFont font = DesignTokens::uiFont(m_fontSize);
        const QColor color = DesignTokens::shared().color(ColorRole::text);
        painter.setFont(font);
        painter.setPen(color);
        const double lineHeight = m_fontSize * 3;
        for (int index = 0; index < m_lines.size(); ++index) {
            // At size 15 a line is 45 high and its baseline lies 30 below its top, leaving 15 for
            // descenders. The baselines therefore fall at 30, 75, 120 and so on.
            const double baseline = lineHeight * index + m_fontSize * 2;
            double x = 8;
            // Splitting on "$" puts text at even indexes and TeX at odd ones. A line that opens
            // with a formula still works, because split then yields an empty first piece and the
            // parity holds. An unpaired "$" would turn the rest of its line into TeX.
            const QStringList pieces = m_lines[index].split(QLatin1Char('$'));
            for (int piece = 0; piece < pieces.size(); ++piece) {
                if (piece % 2 == 0) {
                    painter.drawText(QPointF(x, baseline), pieces[piece]);
                    x += QFontMetricsF(font).horizontalAdvance(pieces[piece]);
                    continue;
                }
                // Goes through the renderer's cache, so repeated paints of the same line, such as
                // show followed by grab, do not typeset the formula again. The false asks for
                // inline style.
                const std::optional<RenderedMath> math =
                    MathRenderer::rendered(pieces[piece], false, m_fontSize);
                // ASSERT returns from paintEvent at once, so the rest of this line and the lines
                // below stay undrawn. The failure still reaches the running test, as painting
                // happens inside renderPage.
                ASSERT_TRUE(math.has_value()) << pieces[piece].toStdString();
                // The descent is measured up from the bottom of the image, so height minus descent
                // is the distance from its top to its baseline. With height 20, descent 5 and the
                // text baseline at 30, the image starts at 15 and its own baseline lands on 30.
                const double top = baseline - (math->size.height() - math->descent);
                // The cached image carries coverage rather than a theme colour, and its key has no
                // colour in it. Tinting here lets one cache entry serve both light and dark.
                painter.drawImage(QPointF(x, top), math->tinted(color));
                x += math->width;
            }
        }
    }

private:
    QStringList m_lines;
    double m_fontSize;
};

// Reads one formula per line, dropping blank lines and those whose very first character is "%".
// Kept lines are returned untrimmed. A file that cannot be opened gives an empty list without an
// error, which the Corpus test turns into a failure.
QStringList corpus() {
    QFile file(QStringLiteral(PARLANE_TEST_DATA_DIR "/math/corpus.tex"));
    QStringList formulas;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('%'))) {
                formulas.append(line);
            }
        }
    }
    return formulas;
}

// Used both in picture file names and in the names of the parameterised tests, so it must stay
// alphanumeric and differ between the two schemes.
QString schemeName(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// Builds a page under the given scheme, checks its layout and saves it as a picture. The fill
// callback must install a layout on the page, since the layout is used right after it to find the
// height. Widgets added to that layout become children of the page and are destroyed with it on
// return.
void renderPage(const QString& name, ColorScheme scheme, int width,
                const std::function<void(QWidget*)>& fill) {
    DesignTokens::shared().applyToApplication();
    DesignTokens::shared().setColorScheme(scheme);
    MathPage page;
    fill(&page);
    page.resize(width, page.layout()->totalHeightForWidth(width));
    page.show();
    // Lets the show, layout and paint events run, so the check and the grab below see the settled
    // page.
    QApplication::processEvents();
    // EXPECT rather than ASSERT: a page with a bad layout is still saved, and can then be looked
    // at.
    EXPECT_TRUE(test::soundLayout(page));
    const QImage image = page.grab().toImage();
    // This leaves renderPage only, not the calling test, so in Corpus the following pages are
    // still rendered.
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
    // Gives names such as math-blocks-dark.png. A later run overwrites the same file.
    const QString path = QStringLiteral(PARLANE_GALLERY_DIR "/math-%1-%2.png").arg(name, schemeName(scheme));
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

// Runs each test once per colour scheme, given as the parameter.
class MathGallery : public ::testing::TestWithParam<ColorScheme> {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running at all, so a machine without the font
        // reports a skip and not a page of failures.
        if (!MathTypesetter().isAvailable()) {
            GTEST_SKIP() << "TeX Gyre DejaVu Math is not installed";
        }
    }
    // The tokens are shared by the whole process, so a dark run must put light back or it would
    // colour the tests that follow.
    void TearDown() override { DesignTokens::shared().setColorScheme(ColorScheme::light); }
};

} // namespace

TEST_P(MathGallery, DisplayBlocks) {
    // The width matters: on a wider page the long square below might fit, and the picture would no
    // longer show a scrolling block.
    renderPage(QStringLiteral("blocks"), GetParam(), 560, [](QWidget* page) {
        auto* column = new QVBoxLayout(page);
        const char* const sources[] = {
            "x = \\frac{-b \\pm \\sqrt{b^2 - 4ac}}{2a}",
            "\\sum_{k=1}^{n} k^2 = \\frac{n(n+1)(2n+1)}{6}",
            "\\int_{-\\infty}^{\\infty} e^{-x^2}\\,dx = \\sqrt{\\pi}",
            "\\lim_{x \\to 0} \\frac{\\sin x}{x} = 1",
            "A = \\begin{pmatrix} a & b \\\\ c & d \\end{pmatrix}, \\quad \\det A = ad - bc",
            "f(x) = \\begin{cases} x^2 & x \\ge 0 \\\\ -x & x < 0 \\end{cases}",
            "\\left( \\sum_{i=1}^{n} a_i b_i \\right)^2 \\le \\sum_{i=1}^{n} a_i^2 \\sum_{i=1}^{n} b_i^2",
            "\\nabla \\times \\vec{E} = -\\frac{\\partial \\vec{B}}{\\partial t} + \\mathbb{R}^3 + "
            "\\mathcal{L} "
            "+ \\widehat{xyz} + \\overline{AB} + \\sqrt[3]{\\frac{a}{b}}",
            // Wider than the column: scrolls.
            "(x_1 + x_2 + x_3 + x_4 + x_5 + x_6 + x_7 + x_8 + x_9 + x_{10} + x_{11} + x_{12})^2 = "
            "\\sum_{i} x_i^2 + 2\\sum_{i<j} x_i x_j",
            // Fails: shown as its source.
            "\\newcommand{\\x}{1} \\x + 1",
        };
        for (const char* source : sources) {
            column->addWidget(new MathBlockView(QString::fromUtf8(source), 15));
        }
    });
}

TEST_P(MathGallery, InlineOnTheBaseline) {
    renderPage(QStringLiteral("inline"), GetParam(), 640, [](QWidget* page) {
        auto* column = new QVBoxLayout(page);
        // The lines mix tall formulas (sums, fractions, a binomial) with very short ones (a minus,
        // a full stop), the two extremes where a misplaced baseline is easiest to see.
        column->addWidget(new InlineLines(
            {QStringLiteral("Soit $x^2 + y^2 = r^2$ le cercle, avec $r > 0$ et $\\theta \\in [0, 2\\pi)$."),
             QStringLiteral("La somme $\\sum_{k=1}^{n} k = \\frac{n(n+1)}{2}$ croît comme $n^2$."),
             QStringLiteral("On a $\\sqrt{2} \\approx 1{,}414$ et $e^{i\\pi} + 1 = 0$, puis "
                            "$\\lim_{n\\to\\infty} a_n$."),
             QStringLiteral("Petites hauteurs : $-$, $.$, $=$ et $\\cdot$ restent sur la ligne."),
             QStringLiteral(
                 "Le produit $\\binom{n}{k} p^k (1-p)^{n-k}$ et $\\mathbf{v} \\cdot \\mathbf{w}$.")},
            15));
    });
}

// The constructs whose layout was measured against TeX and mended, display and inline.
TEST_P(MathGallery, MeasuredAgainstTeX) {
    renderPage(QStringLiteral("measured"), GetParam(), 760, [](QWidget* page) {
        auto* column = new QVBoxLayout(page);
        column->setSpacing(2);
        const char* const sources[] = {
            "\\overbrace{a+b+c+d+e+f}^{n} = \\underbrace{x+y+z}_{3}",
            "\\sqrt{\\dfrac{\\dfrac ab}{\\dfrac cd}} \\quad \\left[\\displaystyle\\sum_{k=1}^n x_k\\right] "
            "\\quad "
            "\\left( \\begin{matrix} a \\\\ b \\\\ c \\\\ d \\end{matrix} \\right)",
            "\\bigl( \\Bigl( \\biggl( \\Biggl( x \\Biggr) \\biggr) \\Bigr) \\bigr) \\quad \\big[ \\Big\\{ "
            "\\bigg| \\Bigg\\langle",
            "f'_n + y_1' + x''' + f'^2 + g''(x)",
            "\\binom{n}{k} + \\dbinom{n}{2} + \\tbinom{a}{b} \\quad x_x^{y^z} \\quad \\frac{a}{b}",
            "\\cfrac{1}{1+\\cfrac{1}{1+\\cfrac{1}{x}}} \\quad \\cfrac[l]{1}{x+y}",
            "f(x) = \\begin{cases} x & x>0 \\\\ -x & x\\le 0 \\end{cases} \\quad \\sum_{k=1}^{n} "
            "\\prod_{i}^{N} \\lim_{x\\to 0}",
            "\\text{si } h = \\textit{hauteur},\\ \\mathit{diff} \\ne \\mathtt{code}, \\textbf{gras}",
        };
        for (const char* source : sources) {
            column->addWidget(new MathBlockView(QString::fromUtf8(source), 15));
        }
        // The same page ends with inline lines, so that primes, big delimiters and braces can be
        // compared beside words as well as in display style.
        column->addWidget(new InlineLines({QStringLiteral("Avec $f'_n$, $x'''$, $\\binom{n}{k}$ et $\\big($ "
                                                          "$\\Big($ $\\bigg($ en ligne, puis $n^2$."),
                                           QStringLiteral("Le mot $\\textit{hauteur}$, $\\mathtt{code}$ et "
                                                          "$\\overbrace{a+b}^{2}$ dans le texte.")},
                                          15));
    });
}

// Commands that answers use, accepted now: a sample of each family.
TEST_P(MathGallery, AcceptedCommands) {
    renderPage(QStringLiteral("accepted"), GetParam(), 760, [](QWidget* page) {
        auto* column = new QVBoxLayout(page);
        column->setSpacing(2);
        const char* const sources[] = {
            "{n \\choose k} = {n! \\over k!(n-k)!} \\quad a \\equiv b \\pmod{n} \\quad "
            "\\genfrac{[}{]}{0pt}{}{a}{b}",
            "\\leqq \\geqq \\nRightarrow \\dashrightarrow \\Diamond \\lozenge \\multimap \\curvearrowright "
            "\\circlearrowleft \\veebar \\between \\pitchfork \\not 3 \\not\\longrightarrow",
            "\\mathop{\\mathrm{Res}}_{z=0} f \\quad \\sideset{_a^b}{_c^d}\\sum_{n} \\quad "
            "\\varlimsup_{n\\to\\infty} "
            "\\quad \\idotsint_V \\quad \\operatorname g(z)",
            "A \\xrightarrow[\\text{dessous}]{\\text{dessus}} B \\xleftarrow{n} C \\quad "
            "\\overleftrightarrow{AB} "
            "\\underleftarrow{CD} \\overparen{ab} \\dddot{x}",
            "\\text{pour tout $x>0$, on a « l'égalité » -- voir \\emph{ci-dessous}} \\quad \\LaTeX",
            "{\\tiny a} {\\small b} c {\\large d} {\\Huge e} \\quad {\\rm d}x \\quad {\\bf v} \\quad \\cal L "
            "\\quad \\mathbfit{x} \\quad \\mathsfit{A}",
            "\\begin{array}{r@{\\;=\\;}l|c} x & 1 & a \\\\ \\hdashline y+z & 22 & b \\end{array} \\quad "
            "\\begin{array}{*{3}{c}:c} 1&2&3&4 \\\\ 5&6&7&8 \\end{array}",
            "\\begin{alignat}{2} a &= b &\\quad c &= d \\\\ e &= f & g &= h \\end{alignat}",
            "\\begin{multline} a+b+c \\\\ +d+e \\\\ +f+g \\end{multline}",
            "\\begin{eqnarray} x &=& 1 \\\\ y &=& 22 \\end{eqnarray} \\quad \\pmatrix{a&b\\cr c&d} \\quad "
            "\\begin{smallmatrix} a&b\\\\c&d \\end{smallmatrix}",
            "a\\\\ b+c \\\\ d",
            "\\boxed{E=mc^2} \\quad \\fbox{texte} \\quad \\rule{1em}{0.5em} \\quad x\\raise{0.3em}{y}z "
            "\\quad a\\rlap{/}b",
        };
        for (const char* source : sources) {
            // The layout hands each view to the page. The sources hold non-ASCII text such as « »,
            // hence fromUtf8.
            column->addWidget(new MathBlockView(QString::fromUtf8(source), 15));
        }
    });
}

TEST_P(MathGallery, Corpus) {
    const QStringList formulas = corpus();
    // Without this, a missing corpus file would make the loop run zero times and the test pass.
    ASSERT_FALSE(formulas.isEmpty());
    constexpr int perPage = 40;
    // Cuts the corpus into pictures of at most 40 formulas, numbered from 1. With 95 formulas,
    // start takes 0, 40 and 80, giving corpus-1 to corpus-3, and mid() shortens the last slice to
    // 15.
    for (int start = 0; start < formulas.size(); start += perPage) {
        const QStringList slice = formulas.mid(start, perPage);
        // Capturing slice by reference is sound because renderPage calls the callback before it
        // returns.
        renderPage(QStringLiteral("corpus-%1").arg(start / perPage + 1), GetParam(), 760, [&](QWidget* page) {
            auto* column = new QVBoxLayout(page);
            column->setSpacing(2);
            for (const QString& tex : slice) {
                column->addWidget(new MathBlockView(tex, 14));
            }
        });
    }
}

// The last argument names each instance after its scheme, so a failure reads ".../dark" instead of
// ".../1".
INSTANTIATE_TEST_SUITE_P(Schemes, MathGallery, ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto& param) { return schemeName(param.param).toStdString(); });
