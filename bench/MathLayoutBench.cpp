// Parse + layout of typical formulas (the corpus of the tests), of the whole public corpus of formulas
// with and without drawing, the worst case allowed by the source limit, and HarfBuzz shaping the same
// characters as one run (the floor any layout pays).
#include "rendering/MathRenderer.h"
#include "support/MathCorpus.h"
#include "text/math/MathTypesetter.h"

#include <QGuiApplication>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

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
    if (!file.open(QIODevice::ReadOnly)) {
        return formulas;
    }
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('%'))) {
            formulas.append(line);
        }
    }
    return formulas;
}

// Times each formula on its own and reports the median and 99th percentile per formula.
void BM_ParseAndLayoutPerFormula(benchmark::State& state) {
    const MathTypesetter typesetter;
    const QStringList formulas = corpus();
    if (!typesetter.isAvailable() || formulas.isEmpty()) {
        state.SkipWithError("no math font or no corpus");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        for (const QString& tex : formulas) {
            const auto start = std::chrono::steady_clock::now();
            Result<MathFormula> formula = typesetter.typeset(tex, state.range(0) != 0);
            benchmark::DoNotOptimize(formula);
            samples.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
    }
    bench::reportPercentiles(state, samples);
}
BENCHMARK(BM_ParseAndLayoutPerFormula)->Arg(1)->Arg(0)->ArgName("display")->Unit(benchmark::kMillisecond);

// The public corpus (KaTeX's and MathJax's test formulas), each in its own style, timed one by one:
// parse and layout alone (range 0), or the whole image as a cache miss makes it (range 1).
void BM_PublicCorpusPerFormula(benchmark::State& state) {
    const MathTypesetter typesetter;
    const std::vector<test::MathCorpusCase> cases = test::readMathCorpus();
    if (!typesetter.isAvailable() || cases.empty()) {
        state.SkipWithError("no math font or no corpus");
        return;
    }
    const bool drawing = state.range(0) != 0;
    std::vector<double> samples;
    int typeset = 0;
    double slowest = 0;
    QString slowestId;
    for (auto _ : state) {
        typeset = 0;
        for (const test::MathCorpusCase& entry : cases) {
            const auto start = std::chrono::steady_clock::now();
            bool ok = false;
            if (drawing) {
                std::optional<RenderedMath> math = MathRenderer::render(entry.tex, entry.display, 14);
                ok = math.has_value();
                benchmark::DoNotOptimize(math);
            } else {
                Result<MathFormula> formula = typesetter.typeset(entry.tex, entry.display);
                ok = formula.ok();
                benchmark::DoNotOptimize(formula);
            }
            const double micros =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            samples.push_back(micros);
            typeset += ok ? 1 : 0;
            // The first pass pays for opening the fonts and filling the tables: left out of "slowest".
            if (samples.size() > cases.size() && micros > slowest) {
                slowest = micros;
                slowestId = entry.id;
            }
        }
    }
    bench::reportPercentiles(state, samples);
    state.SetLabel(QStringLiteral("slowest after the first pass: %1 (%2 us)")
                       .arg(slowestId)
                       .arg(slowest, 0, 'f', 0)
                       .toStdString());
    state.counters["typeset"] = typeset;
    state.counters["formulas"] = static_cast<double>(cases.size());
}
BENCHMARK(BM_PublicCorpusPerFormula)->Arg(0)->Arg(1)->ArgName("drawing")->Unit(benchmark::kMillisecond);

// Sources just under the 4,000-grapheme limit.
void BM_WorstCase(benchmark::State& state) {
    const MathTypesetter typesetter;
    const QString sources[] = {
        QStringLiteral("a_{i}^{2}+").repeated(399),
        QStringLiteral("\\frac{1}{2+").repeated(50) + QStringLiteral("x") + QStringLiteral("}").repeated(50) +
            QStringLiteral("+\\sqrt{x}").repeated(360),
        QStringLiteral("\\begin{pmatrix}") + QStringLiteral("a&b&c\\\\").repeated(440) +
            QStringLiteral("\\end{pmatrix}"),
        QStringLiteral("\\left(").repeated(32) + QStringLiteral("\\sum_{i}^{n}x").repeated(200) +
            QStringLiteral("\\right)").repeated(32),
        QStringLiteral("\\text{") + QStringLiteral("mot $x^2$ \\textbf{gras} ").repeated(140) +
            QStringLiteral("}"),
        QStringLiteral("\\begin{array}{*{8}{>{\\displaystyle}c@{+}}c}") +
            QStringLiteral("\\frac ab&").repeated(8) + QStringLiteral("x\\\\").repeated(1) +
            (QStringLiteral("\\frac ab&").repeated(8) + QStringLiteral("x\\\\")).repeated(40) +
            QStringLiteral("\\end{array}"),
    };
    const QString& tex = sources[state.range(0)];
    for (auto _ : state) {
        Result<MathFormula> formula = typesetter.typeset(tex, true);
        benchmark::DoNotOptimize(formula);
    }
    state.SetLabel(QStringLiteral("%1 chars").arg(tex.size()).toStdString());
}
BENCHMARK(BM_WorstCase)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// The floor: the whole corpus shaped as plain runs, one per formula.
void BM_ShapingFloor(benchmark::State& state) {
    const std::shared_ptr<const MathFont> font = MathFont::shared();
    const QStringList formulas = corpus();
    if (font == nullptr || formulas.isEmpty()) {
        state.SkipWithError("no math font or no corpus");
        return;
    }
    hb_buffer_t* buffer = hb_buffer_create();
    for (auto _ : state) {
        for (const QString& tex : formulas) {
            hb_buffer_reset(buffer);
            hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(tex.utf16()),
                                static_cast<int>(tex.size()), 0, static_cast<int>(tex.size()));
            hb_buffer_guess_segment_properties(buffer);
            hb_shape(font->hbFont(), buffer, nullptr, 0);
            benchmark::DoNotOptimize(hb_buffer_get_length(buffer));
        }
    }
    hb_buffer_destroy(buffer);
    state.SetItemsProcessed(state.iterations() * formulas.size());
}
BENCHMARK(BM_ShapingFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Drawing needs the font database of a GUI application; no window is opened.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
