// Formula images on the corpus of the tests: parse + layout + drawing per formula (median, p99), the
// drawing alone, a cache hit, a tinted copy as a view makes it, and the 4,000-grapheme worst case: made,
// shown as a display block, drawn inline in a window's part of its paragraph, and kept by an export.
#include "design/DesignTokens.h"
#include "rendering/InlineFormulaObject.h"
#include "rendering/MathBlockView.h"
#include "rendering/MathPainter.h"
#include "rendering/MathRenderer.h"
#include "rendering/RichText.h"
#include "text/math/MathImageGeometry.h"
#include "text/math/MathTypesetter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "BenchPercentiles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

using namespace parlane;

namespace {

QStringList corpus() {
    const QString path =
        QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../tests/data/math/corpus.tex"));
    QFile file(path);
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

// What a cache miss costs: typeset, size, draw.
void BM_RenderPerFormula(benchmark::State& state) {
    const QStringList formulas = corpus();
    if (!MathTypesetter().isAvailable() || formulas.isEmpty()) {
        state.SkipWithError("no math font or no corpus");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        for (const QString& tex : formulas) {
            const auto start = std::chrono::steady_clock::now();
            std::optional<RenderedMath> math = MathRenderer::render(tex, state.range(0) != 0, 14);
            benchmark::DoNotOptimize(math);
            samples.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
    }
    bench::reportPercentiles(state, samples);
}
BENCHMARK(BM_RenderPerFormula)->Arg(1)->Arg(0)->ArgName("display")->Unit(benchmark::kMillisecond);

// The drawing alone, over formulas typeset beforehand.
void BM_DrawPerFormula(benchmark::State& state) {
    const MathTypesetter typesetter;
    std::vector<std::pair<MathFormula, MathImageGeometry>> laidOut;
    for (const QString& tex : corpus()) {
        Result<MathFormula> formula = typesetter.typeset(tex, true);
        if (formula) {
            if (const auto geometry = MathImageGeometry::of(*formula, 14)) {
                laidOut.emplace_back(std::move(formula).value(), *geometry);
            }
        }
    }
    if (laidOut.empty()) {
        state.SkipWithError("no math font or no corpus");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        for (const auto& [formula, geometry] : laidOut) {
            const auto start = std::chrono::steady_clock::now();
            QImage image(int(geometry.width * 2), int(geometry.height * 2),
                         QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            image.setDevicePixelRatio(2);
            QPainter painter(&image);
            painter.setPen(Qt::black);
            MathPainter::paint(painter, formula, geometry, 14);
            painter.end();
            benchmark::DoNotOptimize(image.constBits());
            samples.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
    }
    bench::reportPercentiles(state, samples);
}
BENCHMARK(BM_DrawPerFormula)->Unit(benchmark::kMillisecond);

// A redraw of the transcript: every formula found in the cache.
void BM_CacheHit(benchmark::State& state) {
    const QStringList formulas = corpus();
    for (const QString& tex : formulas) {
        (void)MathRenderer::rendered(tex, false, 14);
    }
    for (auto _ : state) {
        for (const QString& tex : formulas) {
            std::optional<RenderedMath> math = MathRenderer::rendered(tex, false, 14);
            benchmark::DoNotOptimize(math);
        }
    }
    state.SetItemsProcessed(state.iterations() * formulas.size());
}
BENCHMARK(BM_CacheHit)->Unit(benchmark::kMicrosecond);

// The tinted copy a view makes of a cached image before drawing it.
void BM_Tint(benchmark::State& state) {
    const std::optional<RenderedMath> math =
        MathRenderer::rendered(QStringLiteral("x = \\frac{-b \\pm \\sqrt{b^2 - 4ac}}{2a}"), true, 16.1);
    if (!math) {
        state.SkipWithError("no math font");
        return;
    }
    for (auto _ : state) {
        QImage tinted = math->tinted(QColor(0x22, 0x22, 0x22));
        benchmark::DoNotOptimize(tinted.constBits());
    }
}
BENCHMARK(BM_Tint)->Unit(benchmark::kMicrosecond);

// Sources just under the 4,000-grapheme limit, at a size where they still fit the width bound.
const QString& worstCaseSource(int64_t index) {
    static const QString sources[] = {
        QStringLiteral("a_{i}^{2}+").repeated(399),
        QStringLiteral("\\frac{1}{2+").repeated(50) + QStringLiteral("x") + QStringLiteral("}").repeated(50) +
            QStringLiteral("+\\sqrt{x}").repeated(360),
        QStringLiteral("\\begin{pmatrix}") + QStringLiteral("a&b&c\\\\").repeated(440) +
            QStringLiteral("\\end{pmatrix}"),
    };
    return sources[index];
}

// The worst cases: typeset and draw.
void BM_WorstCase(benchmark::State& state) {
    const QString& tex = worstCaseSource(state.range(0));
    QSize pixels;
    for (auto _ : state) {
        std::optional<RenderedMath> math = MathRenderer::render(tex, true, 14);
        pixels = math ? math->image.size() : QSize();
        benchmark::DoNotOptimize(math);
    }
    // Drawing these is mostly allocating and clearing the bitmap: its size says what the time buys.
    state.counters["megapixels"] = pixels.width() * double(pixels.height()) / 1e6;
    // What a display block adds before its first paint: the tinted copy of the image.
    if (const std::optional<RenderedMath> math = MathRenderer::render(tex, true, 14)) {
        const auto start = std::chrono::steady_clock::now();
        const QImage tinted = math->tinted(QColor(0x22, 0x22, 0x22));
        benchmark::DoNotOptimize(tinted.constBits());
        state.counters["tint_ms"] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetLabel(QStringLiteral("%1 chars").arg(tex.size()).toStdString());
}
BENCHMARK(BM_WorstCase)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The same sources as a person meets them: a display block built in a transcript column of 760
// points and its first paint, at most 900 points of it (a window's height). The block draws formulas
// 1.15 times the transcript's size: this one's is chosen so that they are drawn at 14 points as above
// (at 16.1 points the second would pass the bitmap's bound and show as its source).
void BM_WorstCaseBlock(benchmark::State& state) {
    const QString& tex = worstCaseSource(state.range(0));
    for (auto _ : state) {
        MathRenderer::clearCache();
        MathBlockView block(tex, 14 / 1.15);
        if (!block.formula()) {
            state.SkipWithError("the formula did not render");
            return;
        }
        block.resize(760, block.heightForWidth(760));
        QImage target(760, std::min(block.height(), 900), QImage::Format_ARGB32_Premultiplied);
        block.render(&target, QPoint(), QRegion(target.rect()));
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_WorstCaseBlock)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The same sources inline, in a paragraph as a transcript row holds them, drawn as the transcript draws
// the row: the part a window shows (760 × 900 points) of a paragraph whose formula may be far larger.
// Only what is drawn is tinted, however large the formula.
void BM_WorstCaseInline(benchmark::State& state) {
    const QString& tex = worstCaseSource(state.range(0));
    const std::optional<RenderedMath> math = MathRenderer::render(tex, false, 14);
    if (!math) {
        state.SkipWithError("the formula did not render inline");
        return;
    }
    QTextDocument document;
    InlineFormulaObject::install(&document);
    QTextCursor cursor(&document);
    QTextCharFormat run;
    run.setFont(DesignTokens::uiFont(14));
    run.setForeground(QColor(0x22, 0x22, 0x22));
    cursor.insertText(QStringLiteral("Avant "), run);
    InlineFormulaObject::insert(cursor, *math, tex, run);
    cursor.insertText(QStringLiteral(" après."), run);
    document.setTextWidth(760);
    // The window over the formula's line.
    const QTextLine line = document.begin().layout()->lineForTextPosition(6);
    const QRectF window(0, line.isValid() ? line.y() : 0, 760, 900);
    QImage target(760 * 2, 900 * 2, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(2);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.translate(0, -window.top());
        document.drawContents(&painter, window);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["megapixels"] = math->image.width() * double(math->image.height()) / 1e6;
}
BENCHMARK(BM_WorstCaseInline)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// What an export keeps of the same formulas (a PDF, a rich copy): the image in the document's colour,
// bounded.
void BM_WorstCaseExportImage(benchmark::State& state) {
    const QString& tex = worstCaseSource(state.range(0));
    const std::optional<RenderedMath> math = MathRenderer::render(tex, true, 14);
    if (!math) {
        state.SkipWithError("the formula did not render");
        return;
    }
    QSize kept;
    for (auto _ : state) {
        const QImage image = exportedFormulaImage(*math, QColor(0x59, 0x59, 0x59));
        kept = image.size();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["megapixels"] = math->image.width() * double(math->image.height()) / 1e6;
    state.counters["kept_megapixels"] = kept.width() * double(kept.height()) / 1e6;
}
BENCHMARK(BM_WorstCaseExportImage)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
