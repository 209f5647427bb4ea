// The Markdown engine on a 50 KB answer: whole parse against the bare cmark-gfm parse of the same
// bytes (the floor), and a streamed reveal in 1,500 steps through the chunk cache.
#include "text/MarkdownParser.h"
#include "text/MathPrescan.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace parlane;

namespace {

// Prose, lists, 5 code blocks, 2 tables and 20 formulas, repeated prose up to about `bytes`.
QString answer(qsizetype bytes) {
    // The price leaves a single dollar sign in each copy of this paragraph, so the math scan keeps
    // meeting a delimiter that has no partner before the blank line.
    const QString prose = QStringLiteral(
        "Le **théorème** de Pythagore relie les côtés d'un triangle rectangle ; on l'écrit souvent avec des "
        "*lettres* et du `code`, et on le retrouve dans [la documentation](https://exemple.ca/doc). Un café "
        "coûte 5 $ et la suite continue sur plusieurs lignes\npour faire un paragraphe réaliste.\n\n");
    const QString list =
        QStringLiteral("- premier point avec *emphase*\n- deuxième point\n  1. sous-point\n  2. autre\n\n");
    // The two blank lines and the line starting with # sit inside the fence, where Markdown takes
    // them as code, not as a paragraph break or a heading.
    const QString code = QStringLiteral("```python\ndef aire(r):\n    # aire d'un disque\n    return 3.14159 "
                                        "* r ** 2\n\n\nprint(aire(2))\n```\n\n");
    const QString table = QStringLiteral("| Langage | Année | Typage |\n|:--|:-:|--:|\n| C | 1972 | statique "
                                         "|\n| Python | 1991 | dynamique |\n| Rust | 2015 | statique |\n\n");
    const QString formulas =
        QStringLiteral("On a $a^2 + b^2 = c^2$ et $\\alpha_1 * \\beta$, puis\n\n$$\n\\int_0^1 x^2\\,dx = "
                       "\\frac{1}{3}\n$$\n\net enfin \\(e^{i\\pi} + 1 = 0\\).\n\n");
    QString text;
    int codeBlocks = 0;
    int tables = 0;
    int formulaGroups = 0;
    // The size is tested only between rounds, so the text runs past the target by up to one round
    // and no fence or table is cut. It counts UTF-16 units; the accented letters make the UTF-8
    // form longer.
    while (text.size() < bytes) {
        text += prose + list;
        if (codeBlocks < 5) {
            text += code;
            ++codeBlocks;
        }
        if (tables < 2) {
            text += table;
            ++tables;
        }
        if (formulaGroups < 5) { // four formulas each
            text += formulas;
            ++formulaGroups;
        }
    }
    return text;
}

void BM_Parse(benchmark::State& state) {
    const QString text = answer(50 * 1024);
    for (auto _ : state) {
        benchmark::DoNotOptimize(MarkdownParser::parse(text));
    }
    // The rate is in UTF-8 bytes, although the parser is handed UTF-16 text, so that it can be
    // read beside the one of BM_BareCmarkParse.
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMicrosecond);

void BM_ExtractMath(benchmark::State& state) {
    const QString text = answer(50 * 1024);
    for (auto _ : state) {
        benchmark::DoNotOptimize(extractMath(text));
    }
}
BENCHMARK(BM_ExtractMath)->Unit(benchmark::kMicrosecond);

// The floor: cmark-gfm alone, with its own allocator and the same extensions, on the same bytes.
void BM_BareCmarkParse(benchmark::State& state) {
    const QByteArray utf8 = answer(50 * 1024).toUtf8();
    // Registration has to come before the lookups by name below, which find nothing until the
    // extensions are known.
    cmark_gfm_core_extensions_ensure_registered();
    for (auto _ : state) {
        cmark_parser* parser = cmark_parser_new(CMARK_OPT_VALIDATE_UTF8);
        for (const char* name : {"table", "strikethrough", "tasklist"}) {
            cmark_parser_attach_syntax_extension(parser, cmark_find_syntax_extension(name));
        }
        cmark_parser_feed(parser, utf8.constData(), static_cast<size_t>(utf8.size()));
        // The tree belongs to the caller and is not released with the parser, so each round frees
        // both; a parser serves one document, and its creation and release are part of the
        // measured time.
        cmark_node* document = cmark_parser_finish(parser);
        benchmark::DoNotOptimize(document);
        cmark_node_free(document);
        cmark_parser_free(parser);
    }
    state.SetBytesProcessed(state.iterations() * utf8.size());
}
BENCHMARK(BM_BareCmarkParse)->Unit(benchmark::kMicrosecond);

// One streamed answer revealed in 1,500 steps, `chunks` called on every prefix with a fresh cache.
void BM_Streaming(benchmark::State& state) {
    const QString text = answer(state.range(0) * 1024);
    constexpr int steps = 1500;
    double lastStepMicros = 0;
    double keyBytes = 0;
    double keys = 0;
    for (auto _ : state) {
        // A new parser for each round starts with an empty cache, so no round profits from the
        // chunks of the one before.
        MarkdownParser parser(6000);
        for (int step = 1; step <= steps; ++step) {
            // Multiplying before dividing makes the last step land on the whole text. With 51,200
            // units, step 1 shows 34 and step 1,500 all 51,200; a fixed 34 per step would stop at
            // 51,000.
            const QString prefix = text.first(text.size() * step / steps);
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(parser.chunks(prefix));
            // Only the longest prefix is timed on its own, and its clock starts after the prefix
            // is copied. Each round overwrites the figure, so the counter shows the last round.
            if (step == steps) {
                lastStepMicros =
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                        .count();
            }
        }
        const MarkdownParser::CacheStatistics statistics = parser.cacheStatistics();
        keys = static_cast<double>(statistics.keys);
        keyBytes = static_cast<double>(statistics.keyBytes);
    }
    state.counters["last_step_us"] = lastStepMicros;
    state.counters["cache_keys"] = keys;
    state.counters["cache_key_KB"] = keyBytes / 1024;
}
// The arguments are sizes in KB. The number of steps is fixed, so a longer answer also grows
// faster: about 17, 34 and 68 units a step.
BENCHMARK(BM_Streaming)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// The last step alone, with the cache warm from the previous steps: the cost of one refresh.
void BM_StreamingLastStep(benchmark::State& state) {
    const QString text = answer(state.range(0) * 1024);
    MarkdownParser parser(6000);
    // This untimed call fills the cache. The parser lives outside the loop, so the timed calls
    // start from what it left, unlike in BM_Streaming.
    parser.chunks(text.first(text.size() - 10));
    for (auto _ : state) {
        benchmark::DoNotOptimize(parser.chunks(text));
    }
}
BENCHMARK(BM_StreamingLastStep)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
