// The Markdown view of a 50 KB answer (prose, lists, 5 code blocks, 2 tables, 20 formulas): built and
// laid out at 760 px with cold and warm caches, next to Qt's own QTextDocument::setMarkdown of the same
// text, in the platform's default font and in the view's own typeface (Inter costs HarfBuzz about four
// times what the default sans does, and shaping is most of laying text out); the streaming tick (a
// step of 1/1500 of the answer) at 5 KB and at 50 KB; the memory the view holds; and, on the display
// when there is one (an X server: DISPLAY set, under xvfb-run), a streaming tick and a repaint as a
// person sees them, each frame timed until the server has drawn it.
#include "design/DesignTokens.h"
#include "rendering/CodeHighlighting.h"
#include "rendering/MarkdownView.h"
#include "support/LongAnswer.h"
#include "support/WidgetBenchMain.h"

#include <QApplication>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

using namespace parlane;

namespace {

constexpr int width = 760;
constexpr int steps = 1500;

// Lays the view out at the column width, then delivers what the event loop would (layout requests).
void layOut(MarkdownView& view) {
    view.resize(width, view.heightForWidth(width));
    view.layout()->activate();
    QCoreApplication::sendPostedEvents();
}

void BM_BuildCold(benchmark::State& state) {
    int salt = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        const QString text = bench::longAnswer(++salt);
        CodeHighlighting::clearCache();
        state.ResumeTiming();
        auto view = std::make_unique<MarkdownView>();
        view->setText(text);
        layOut(*view);
        benchmark::DoNotOptimize(view->height());
        state.PauseTiming();
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildCold)->Unit(benchmark::kMillisecond);

void BM_BuildWarm(benchmark::State& state) {
    const QString text = bench::longAnswer(0);
    {
        MarkdownView first;
        first.setText(text);
        first.setText(text + u' '); // the last chunk is cached once seen twice
        first.setText(text);
    }
    for (auto _ : state) {
        auto view = std::make_unique<MarkdownView>();
        view->setText(text);
        layOut(*view);
        benchmark::DoNotOptimize(view->height());
        state.PauseTiming();
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(text.toUtf8().size());
}
BENCHMARK(BM_BuildWarm)->Unit(benchmark::kMillisecond);

void BM_QtSetMarkdownReference(benchmark::State& state) {
    const QString text = bench::longAnswer(0);
    for (auto _ : state) {
        QTextDocument document;
        document.setMarkdown(text);
        document.setTextWidth(width);
        benchmark::DoNotOptimize(document.size());
    }
}
BENCHMARK(BM_QtSetMarkdownReference)->Unit(benchmark::kMillisecond);

void BM_QtSetMarkdownInViewTypeface(benchmark::State& state) {
    const QString text = bench::longAnswer(0);
    const QFont font = DesignTokens::uiFont(14);
    for (auto _ : state) {
        QTextDocument document;
        document.setDefaultFont(font);
        document.setMarkdown(text);
        document.setTextWidth(width);
        benchmark::DoNotOptimize(document.size());
    }
}
BENCHMARK(BM_QtSetMarkdownInViewTypeface)->Unit(benchmark::kMillisecond);

// One streaming tick: the text grows by 1/1500 of the answer; the view takes the new text and lays out.
void BM_StreamingTick(benchmark::State& state) {
    const QString full = bench::longAnswer(7);
    const qsizetype step = full.size() / steps;
    const qsizetype end = std::min<qsizetype>(full.size(), state.range(0));
    MarkdownView view;
    view.setText(full.left(end - step));
    layOut(view);
    for (auto _ : state) {
        state.PauseTiming();
        view.setText(full.left(end - step));
        layOut(view);
        state.ResumeTiming();
        view.setText(full.left(end));
        layOut(view);
    }
    state.counters["chunks"] = view.chunkCount();
}
BENCHMARK(BM_StreamingTick)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_MemoryHeld(benchmark::State& state) {
    const QString text = bench::longAnswer(0);
    size_t held = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        auto view = std::make_unique<MarkdownView>();
        view->setText(text);
        layOut(*view);
        held = mallinfo2().uordblks - before;
        benchmark::DoNotOptimize(view.get());
    }
    state.counters["heldKB"] = double(held) / 1024.0;
}
BENCHMARK(BM_MemoryHeld)->Unit(benchmark::kMillisecond)->Iterations(3);

// The view as a person sees it: in a window as wide as the transcript's column and 900 px tall, on the
// display when there is one, each frame timed until the X server has drawn it.
struct ShownView {
    QScrollArea area;
    MarkdownView* view = new MarkdownView;

    ShownView() {
        area.setWidgetResizable(true);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        area.setWidget(view);
        area.resize(width + area.verticalScrollBar()->sizeHint().width(), 900);
        area.show();
        (void)QTest::qWaitForWindowExposed(&area);
    }
    // The end of the answer in view, as the transcript keeps it while the answer streams.
    void followEnd() {
        bench::waitForDisplay();
        area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
        bench::waitForDisplay();
    }
};

// A streaming tick on screen: the new text laid out, painted and drawn.
void BM_StreamingTickShown(benchmark::State& state) {
    const QString full = bench::longAnswer(7);
    const qsizetype step = full.size() / steps;
    const qsizetype end = std::min<qsizetype>(full.size(), state.range(0));
    ShownView shown;
    for (auto _ : state) {
        state.PauseTiming();
        shown.view->setText(full.left(end - step));
        shown.followEnd();
        state.ResumeTiming();
        shown.view->setText(full.left(end));
        bench::waitForDisplay();
    }
}
BENCHMARK(BM_StreamingTickShown)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The window's part of the whole answer painted again and drawn (shown again, a change of theme).
void BM_RepaintShown(benchmark::State& state) {
    ShownView shown;
    shown.view->setText(bench::longAnswer(0));
    bench::waitForDisplay();
    for (auto _ : state) {
        shown.area.viewport()->update();
        shown.view->update();
        bench::waitForDisplay();
    }
}
BENCHMARK(BM_RepaintShown)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::runWidgetBenchmarks(argc, argv, {}, bench::WidgetPlatform::display);
}
