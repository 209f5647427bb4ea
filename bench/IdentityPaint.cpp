// Paint time of a window showing 50 model chips and 3 active lumen lines, on the offscreen platform:
// one frame as the event loop would draw it while answers stream (goal: under 2 ms).
#include "design/DesignTokens.h"
#include "design/LumenLine.h"
#include "design/ModelChip.h"
#include "design/ModelIdentity.h"

#include <QApplication>
#include <QImage>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

using namespace parlane;

namespace {

const char* const kIds[] = {
    "gpt-5",         "or:mistralai/mistral-large", "local:qwen3:8b", "or:zeta/z-1",
    "claude-opus-4", "or:deepseek/deepseek-r1",    "grok-4",         "or:google/gemini-2.5-pro"};

// The window: a column of chips of assorted makers and routes, three lines streaming in between.
void fillWindow(QWidget& window) {
    auto* column = new QVBoxLayout(&window);
    column->setSpacing(4);
    const ModelChip::Options options{18, DesignTokens::font(FontRole::bodyMedium), true, true, false};
    for (int index = 0; index < 50; ++index) {
        ModelIdentity identity(QString::fromLatin1(kIds[index % std::size(kIds)]));
        identity.isCatalogOnly = index % 3 == 0;
        column->addWidget(new ModelChip(identity, options));
        if (index % 17 == 8) {
            column->addWidget(new LumenLine(true, 12));
        }
    }
}

void BM_PaintChipsAndLumenLines(benchmark::State& state) {
    QWidget window;
    fillWindow(window);
    window.resize(520, window.sizeHint().height());
    window.show();
    QApplication::processEvents();
    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        frame.fill(Qt::transparent);
        window.render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

} // namespace

BENCHMARK(BM_PaintChipsAndLumenLines)->Unit(benchmark::kMicrosecond);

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
