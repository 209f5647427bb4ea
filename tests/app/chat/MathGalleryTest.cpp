// Renders formulas in light and dark into the build tree's gallery folder, so a person can look at
// them: display blocks (centred, scrolling, failed), inline formulas on a text baseline, and the whole
// corpus. It fails when a formula cannot be drawn, not on pixel differences.
#include "chat/MathBlockView.h"
#include "chat/MathRenderer.h"
#include "design/DesignTokens.h"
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

class Page : public QWidget {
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
    InlineLines(QStringList lines, double fontSize)
        : m_lines(std::move(lines))
        , m_fontSize(fontSize) {
        setMinimumHeight(int(m_lines.size() * fontSize * 3));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QFont font = DesignTokens::uiFont(m_fontSize);
        const QColor color = DesignTokens::shared().color(ColorRole::text);
        painter.setFont(font);
        painter.setPen(color);
        const double lineHeight = m_fontSize * 3;
        for (int index = 0; index < m_lines.size(); ++index) {
            const double baseline = lineHeight * index + m_fontSize * 2;
            double x = 8;
            const QStringList pieces = m_lines[index].split(QLatin1Char('$'));
            for (int piece = 0; piece < pieces.size(); ++piece) {
                if (piece % 2 == 0) {
                    painter.drawText(QPointF(x, baseline), pieces[piece]);
                    x += QFontMetricsF(font).horizontalAdvance(pieces[piece]);
                    continue;
                }
                const std::optional<RenderedMath> math =
                    MathRenderer::rendered(pieces[piece], false, m_fontSize);
                ASSERT_TRUE(math.has_value()) << pieces[piece].toStdString();
                const double top = baseline - (math->size.height() - math->descent);
                painter.drawImage(QPointF(x, top), math->tinted(color));
                x += math->width;
            }
        }
    }

private:
    QStringList m_lines;
    double m_fontSize;
};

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

QString schemeName(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

void renderPage(const QString& name, ColorScheme scheme, int width,
                const std::function<void(QWidget*)>& fill) {
    DesignTokens::shared().applyToApplication();
    DesignTokens::shared().setColorScheme(scheme);
    Page page;
    fill(&page);
    page.resize(width, page.layout()->totalHeightForWidth(width));
    page.show();
    QApplication::processEvents();
    const QImage image = page.grab().toImage();
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
    const QString path = QStringLiteral(PARLANE_GALLERY_DIR "/math-%1-%2.png").arg(name, schemeName(scheme));
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

class MathGallery : public ::testing::TestWithParam<ColorScheme> {
protected:
    void SetUp() override {
        if (!MathTypesetter().isAvailable()) {
            GTEST_SKIP() << "TeX Gyre DejaVu Math is not installed";
        }
    }
    void TearDown() override { DesignTokens::shared().setColorScheme(ColorScheme::light); }
};

} // namespace

TEST_P(MathGallery, DisplayBlocks) {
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

TEST_P(MathGallery, Corpus) {
    const QStringList formulas = corpus();
    ASSERT_FALSE(formulas.isEmpty());
    constexpr int perPage = 40;
    for (int start = 0; start < formulas.size(); start += perPage) {
        const QStringList slice = formulas.mid(start, perPage);
        renderPage(QStringLiteral("corpus-%1").arg(start / perPage + 1), GetParam(), 760, [&](QWidget* page) {
            auto* column = new QVBoxLayout(page);
            column->setSpacing(2);
            for (const QString& tex : slice) {
                column->addWidget(new MathBlockView(tex, 14));
            }
        });
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, MathGallery, ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto& param) { return schemeName(param.param).toStdString(); });
