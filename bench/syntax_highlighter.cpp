// The code tokenizer on a 200 KB source file.
#include "text/SyntaxHighlighter.h"

#include <benchmark/benchmark.h>

using namespace parlane;

namespace {

// Appends whole copies of the unit until the text holds at least the asked size, so it overshoots
// by less than one copy and never ends mid-line. The size is counted in UTF-16 units, not bytes.
QString source(qsizetype bytes) {
    const QString unit = QStringLiteral("/* Calcule l'aire d'un disque. */\n"
                                        "static double area(double radius) {\n"
                                        "    // π approché\n"
                                        "    const double pi = 3.14159;\n"
                                        "    printf(\"%f\\n\", pi * radius * radius);\n"
                                        "    return pi * radius * radius; // fin\n"
                                        "}\n\n"
                                        "#define MAX_ITEMS 0x1F\n"
                                        "struct Point { int x; int y; };\n\n");
    QString text;
    while (text.size() < bytes) {
        text += unit;
    }
    return text;
}

void BM_Tokenize(benchmark::State& state) {
    // Built before the loop, so that only tokenize() is timed.
    const QString code = source(200 * 1024);
    const std::optional<QString> language = QStringLiteral("c");
    for (auto _ : state) {
        benchmark::DoNotOptimize(SyntaxHighlighter::tokenize(code, language));
    }
    // Counts UTF-8 bytes, which exceed code.size() because é and π take two each.
    state.SetBytesProcessed(state.iterations() * code.toUtf8().size());
}
BENCHMARK(BM_Tokenize)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
