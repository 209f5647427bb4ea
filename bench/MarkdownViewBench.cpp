// The Markdown view of a 50 KB answer (prose, lists, 5 code blocks, 2 tables, 20 formulas): built and
// laid out at 760 px with cold and warm caches, next to Qt's own QTextDocument::setMarkdown of the same
// text, in the platform's default font and in the view's own typeface (Inter costs HarfBuzz about four
// times what the default sans does, and shaping is most of laying text out); the streaming tick (a
// step of 1/1500 of the answer) at 5 KB and at 50 KB; the memory the view holds.
#include "chat/CodeHighlighting.h"
#include "chat/MarkdownView.h"
#include "design/DesignTokens.h"

#include <QApplication>
#include <QLayout>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

using namespace parlane;

namespace {

constexpr int width = 760;
constexpr int steps = 1500;

// A realistic answer of about 50 KB. `salt` changes every chunk, so a new salt misses every cache.
QString answer(int salt) {
    const QString tag = QString::number(salt);
    QString text;
    int formulas = 0;
    int codeBlocks = 0;
    int tables = 0;
    for (int section = 0; text.size() < 50000; ++section) {
        text += QStringLiteral("## Section %1 (%2)\n\n").arg(section).arg(tag);
        for (int paragraph = 0; paragraph < 3; ++paragraph) {
            text +=
                QStringLiteral("Voici un paragraphe %1 avec du **gras**, de l'*italique*, du `code` et un "
                               "[lien](https://exemple.ca/%2). Il explique le sujet en détail, phrase après "
                               "phrase, pour remplir la colonne du message comme une vraie réponse. ")
                    .arg(tag)
                    .arg(section);
            if (formulas < 20) {
                text += QStringLiteral("La formule $x_{%1}^2 + y^2 = r^2$ en fait partie.").arg(formulas++);
            }
            text += QStringLiteral("\n\n");
        }
        text += QStringLiteral(
                    "- premier point %1\n- deuxième point avec `code`\n  - sous-point\n- [x] tâche faite\n\n"
                    "1. étape un\n2. étape deux\n3. étape trois\n\n")
                    .arg(tag);
        if (codeBlocks < 5 && section % 2 == 0) {
            ++codeBlocks;
            text += QStringLiteral("```python\n# bloc %1\n").arg(tag);
            for (int line = 0; line < 25; ++line) {
                text +=
                    QStringLiteral("def fonction_%1(x, y=%1):\n    return x * y + \"texte\"  # commentaire\n")
                        .arg(line);
            }
            text += QStringLiteral("```\n\n");
        }
        if (tables < 2 && section % 3 == 1) {
            ++tables;
            text += QStringLiteral("| Nom %1 | Valeur | Note |\n|:--|--:|:-:|\n").arg(tag);
            for (int row = 0; row < 12; ++row) {
                text += QStringLiteral("| ligne %1 | %2 | **bien** `ok` |\n").arg(row).arg(row * 17);
            }
            text += u'\n';
        }
    }
    return text;
}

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
        const QString text = answer(++salt);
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
    const QString text = answer(0);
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
    const QString text = answer(0);
    for (auto _ : state) {
        QTextDocument document;
        document.setMarkdown(text);
        document.setTextWidth(width);
        benchmark::DoNotOptimize(document.size());
    }
}
BENCHMARK(BM_QtSetMarkdownReference)->Unit(benchmark::kMillisecond);

void BM_QtSetMarkdownInViewTypeface(benchmark::State& state) {
    const QString text = answer(0);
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
    const QString full = answer(7);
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
    const QString text = answer(0);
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
