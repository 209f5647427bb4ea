// Decoding a large conversation detail (2,000 messages of mixed parts, about 2 MB) against the
// bare parse of the same bytes by QJsonDocument. Goal: the full decode within 2× of the bare parse.
#include "GeneratedDetail.h"
#include "models/ConversationDetail.h"
#include "models/JSONValue.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QString>
#include <benchmark/benchmark.h>

namespace {

using namespace parlane;

// Three benchmarks read one shared byte array, built on the first call and kept for the process.
// Each fetches it before its timed loop, so generating it is never measured and the figures
// compare the same input.
const QByteArray& detailBytes() {
    static const QByteArray bytes = bench::generatedDetail();
    return bytes;
}

void BM_QJsonDocumentParse(benchmark::State& state) {
    const QByteArray& bytes = detailBytes();
    for (auto _ : state) {
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_ConversationDetailFullDecode(benchmark::State& state) {
    const QByteArray& bytes = detailBytes();
    // Read once, so the clock is not timed and each iteration decodes against the same instant.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        const std::optional<JSONValue> value = JSONValue::parse(bytes);
        Result<ConversationDetail> detail = ConversationDetail::decode(*value, now);
        // A failed or partial decode would look fast, so it ends the run with an error instead.
        if (!detail || detail->messages.size() != 2000) {
            state.SkipWithError("the generated detail did not decode whole");
            break;
        }
        benchmark::DoNotOptimize(detail);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

BENCHMARK(BM_QJsonDocumentParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConversationDetailFullDecode)->Unit(benchmark::kMillisecond);

namespace {
// The parse without the decode: taken from the full figure, it leaves the cost of building the
// models.
void BM_JSONValueParseOnly(benchmark::State& state) {
    const QByteArray& bytes = detailBytes();
    for (auto _ : state) {
        benchmark::DoNotOptimize(JSONValue::parse(bytes));
    }
}
} // namespace
BENCHMARK(BM_JSONValueParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
