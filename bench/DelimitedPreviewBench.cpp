// The table preview of a CSV artifact with the 200-row limit: reading must stop at the limit, so
// 50 MB of CSV costs about what 1 MB does. Goal: within 1.2×.
#include "text/DelimitedTable.h"

#include <benchmark/benchmark.h>

namespace {

using namespace parlane;

QString csv(qsizetype bytes) {
    QString text = QStringLiteral("id,nom,ville,\"note, libre\"\n");
    for (int row = 0; text.size() < bytes; ++row) {
        text += QString::number(row) +
                QStringLiteral(",Ada Lovelace,Montréal,\"dit \"\"bonjour\"\", puis part\"\n");
    }
    return text;
}

void BM_ParseWithLimit(benchmark::State& state) {
    const QString text = csv(state.range(0) * 1024 * 1024);
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseDelimited(text, u',', 200));
    }
    state.SetLabel(std::to_string(state.range(0)) + " MB");
}
BENCHMARK(BM_ParseWithLimit)->Arg(1)->Arg(50)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
