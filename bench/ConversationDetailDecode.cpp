// Decoding a large conversation detail (2,000 messages of mixed parts, about 2 MB) against the
// bare parse of the same bytes by QJsonDocument. Goal: the full decode within 2× of the bare parse.
#include "models/ConversationDetail.h"
#include "models/JSONValue.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QString>
#include <benchmark/benchmark.h>

namespace {

using namespace parlane;

JSONValue generatedMessage(int index) {
    const QString id = QStringLiteral("msg_%1").arg(index);
    const QString prose = QStringLiteral("Paragraphe %1 : ").arg(index) + QString(700, u'x');
    JSONValue::Array parts = {
        JSONValue::Object{{"type", "reasoning"}, {"text", QString(150, u'r')}, {"summarized", true}},
        JSONValue::Object{{"type", "text"}, {"text", prose}},
    };
    if (index % 3 == 0) {
        parts.append(JSONValue::Object{{"type", "tool_call"},
                                       {"id", id + QStringLiteral("_t")},
                                       {"name", "web_search"},
                                       {"input", JSONValue::Object{{"q", "météo Gaspésie"}}},
                                       {"status", "ok"},
                                       {"output", JSONValue::Array{"a", "b", 3}},
                                       {"durationMs", 812}});
    }
    if (index % 4 == 0) {
        parts.append(JSONValue::Object{{"type", "citation"},
                                       {"url", "https://www.example.com/page"},
                                       {"title", "Exemple"},
                                       {"snippet", QString(80, u's')}});
    }
    return JSONValue::Object{
        {"id", id},
        {"conversation_id", "conv_bench"},
        {"parent_id", QStringLiteral("msg_%1").arg(index - 1)},
        {"role", index % 2 == 0 ? "user" : "assistant"},
        {"parts", parts},
        {"model_id", "openai/gpt-4o"},
        {"usage", JSONValue::Object{{"input", 1200}, {"output", "340"}, {"costUsd", 0.0042}}},
        {"cost_usd", 0.0042},
        {"latency_ms", 2300},
        {"status", "complete"},
        {"active", true},
        {"created_at", "2025-03-07T14:05:09.250Z"},
    };
}

QByteArray generatedDetail() {
    JSONValue::Array messages;
    for (int index = 0; index < 2000; ++index) {
        messages.append(generatedMessage(index));
    }
    const JSONValue detail = JSONValue::Object{
        {"conversation", JSONValue::Object{{"id", "conv_bench"},
                                           {"title", "Banc d'essai"},
                                           {"created_at", "2025-03-07T14:05:09.250Z"}}},
        {"messages", messages},
        {"siblings",
         JSONValue::Array{JSONValue::Object{{"parent_id", "msg_1"}, {"role", "assistant"}, {"n", 2}}}},
        {"attachments", JSONValue::Array{JSONValue::Object{{"id", "a1"}, {"filename", "f.pdf"}}}},
        {"artifacts", JSONValue::Array{JSONValue::Object{{"id", "r1"}, {"title", "T"}}}},
    };
    return detail.encodedData().valueOr(QByteArray());
}

const QByteArray& detailBytes() {
    static const QByteArray bytes = generatedDetail();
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
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        const std::optional<JSONValue> value = JSONValue::parse(bytes);
        Result<ConversationDetail> detail = ConversationDetail::decode(*value, now);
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
void BM_JSONValueParseOnly(benchmark::State& state) {
    const QByteArray& bytes = detailBytes();
    for (auto _ : state) {
        benchmark::DoNotOptimize(JSONValue::parse(bytes));
    }
}
} // namespace
BENCHMARK(BM_JSONValueParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
