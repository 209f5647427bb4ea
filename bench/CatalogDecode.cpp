// Decoding the model catalogue from the server's bytes, next to Qt's bare JSON parse of the same bytes.
// The catalogue is generated here: 500 models shaped like the server's (OpenRouter, direct and local
// entries, prices as numbers and as numeric texts, catalogue facts, benchmarks on some).
#include "models/JSONValue.h"
#include "models/ModelCatalog.h"

#include <QJsonDocument>
#include <QString>

#include <benchmark/benchmark.h>

using namespace parlane;

namespace {

// The text fragments closing the catalogue, and the error message in the full decode, spell out
// 500 by hand, so a new count here has to be carried over to them.
constexpr int kModelCount = 500;

// Picked with index % 10, so the table must keep at least ten entries; a shorter one would be read
// past its end.
const char* const kVendors[] = {"anthropic", "openai",   "meta-llama", "mistralai",  "google",
                                "qwen",      "deepseek", "x-ai",       "moonshotai", "z-ai"};

// Adds the quotes but escapes nothing: a quote, backslash or control character in the text would
// break the JSON. The callers pass only generated names and fixed words that contain none of
// these.
QByteArray quoted(const QString& text) {
    return '"' + text.toUtf8() + '"';
}

// Derives each field from the index by remainders, with no randomness, so two runs decode
// identical bytes. Index 1 gives "or:openai/model-1-8b-instruct", index 7 the direct
// "model-7-14b-instruct" of x-ai, and index 25 the local "local:model-25-32b-instruct".
QByteArray modelJSON(int index) {
    const QString vendor = QString::fromLatin1(kVendors[index % 10]);
    const QString name = QStringLiteral("model-%1-%2b-instruct").arg(index).arg(7 + index % 64);
    const bool local = index % 25 == 0;
    // Local wins where both divisors match, as at 175, which keeps the three routes exclusive. Of
    // 500 models, 20 are local, 69 direct and 411 routed through openrouter.
    const bool direct = !local && index % 7 == 0;
    const QString id = local ? QStringLiteral("local:") + name
                             : (direct ? name : QStringLiteral("or:%1/%2").arg(vendor, name));
    // A direct model names its vendor as provider, while the word "direct" appears only in the
    // route field written further down.
    const QString provider =
        local ? QStringLiteral("local") : (direct ? vendor : QStringLiteral("openrouter"));
    // Runs from 0 to 1.95 and starts again every 40 models, so some entries have a price of zero.
    const double input = 0.05 * (index % 40);
    // Month and day are completed by one digit each: 1 + index % 9 stays within 01 to 09 and index
    // % 10 within 10 to 19, so the date in the name is a real one. A wider remainder would spoil
    // it.
    QByteArray json = "{\"id\":" + quoted(id) + ",\"provider\":" + quoted(provider) + ",\"displayName\":" +
                      quoted(QStringLiteral("Model %1 %2B Instruct (2025-0%3-1%4)")
                                 .arg(index)
                                 .arg(7 + index % 64)
                                 .arg(1 + index % 9)
                                 .arg(index % 10)) +
                      ",\"kind\":\"" + (index % 11 == 0 ? "image" : "chat") + "\",\"status\":\"" +
                      (direct ? "verified" : "catalog") +
                      "\",\"available\":" + (index % 13 ? "true" : "false") +
                      ",\"tested\":" + (direct ? "true" : "false") +
                      ",\"hidden\":false,\"favorite\":" + (index % 17 == 0 ? "true" : "false");
    // The QByteArray around the conditional is needed: without it, + would have two plain C
    // strings as operands, which does not compile.
    json += ",\"capabilities\":{\"vision\":" + QByteArray(index % 3 ? "true" : "false") +
            ",\"tools\":true,\"streaming\":true,\"json\":" + (index % 2 ? "true" : "false") +
            ",\"effortLevels\":[\"low\",\"medium\",\"high\"]}";
    // The window is a number and the output limit a text, so both forms of integer reach the
    // decoder. Index 5 gives 262144 and "16384".
    json += ",\"contextWindow\":" + QByteArray::number(8192 << (index % 6)) +
            ",\"maxOutputTokens\":" + quoted(QString::number(4096 << (index % 3)));
    // Input and cached input are numbers, output is a text: index 10 yields 0.5, "2" and 0.05. The
    // default formatting keeps six significant digits, which hides the rounding noise of the
    // multiplication.
    json += ",\"pricing\":{\"input\":" + QByteArray::number(input) +
            ",\"output\":" + quoted(QString::number(input * 4)) +
            ",\"cachedInput\":" + QByteArray::number(input / 10) + ",\"notes\":\"par million de jetons\"}";
    // Only direct models carry test results and a verification time, matching the "verified"
    // status and the tested flag set above.
    if (direct) {
        json +=
            ",\"benchmark\":{\"tests\":12,\"passed\":11,\"qualityScore\":0.91,\"p50LatencyMs\":812.5,"
            "\"p50TtftMs\":301.25,\"totalCostUsd\":0.0132,\"perTest\":{\"math\":\"pass\",\"code\":\"pass\","
            "\"tools\":\"fail\",\"vision\":\"pass\"}},\"lastVerifiedAt\":\"2025-03-07T14:05:09.250Z\"";
    }
    json += ",\"route\":\"" + QByteArray(local ? "local" : (direct ? "direct" : "openrouter")) + "\"";
    json += ",\"description\":" + quoted(QStringLiteral("A general-purpose instruction-tuned model with long "
                                                        "context, tool use and strong multilingual skills; "
                                                        "variant %1 of its family.")
                                             .arg(index));
    // Each optional category brings its own leading comma, so the array stays valid with none, one
    // or both. Index 20 gets both, index 4 only "open-weight".
    json += ",\"categories\":[\"programming\",\"roleplay\"" + QByteArray(index % 5 ? "" : ",\"free\"") +
            (index % 4 ? "" : ",\"open-weight\"") + "]";
    // All three kinds of model get this block, local ones included, which makes it a large fixed
    // share of each record's bytes. The creation times are one hour apart and stay within a 32-bit
    // int.
    json +=
        ",\"catalog\":{\"source\":\"openrouter\",\"slug\":" + quoted(vendor + u'/' + name) +
        ",\"inputModalities\":[\"text\",\"image\",\"file\"],\"outputModalities\":[\"text\"],"
        "\"supportedParameters\":[\"tools\",\"tool_choice\",\"max_tokens\",\"temperature\",\"top_p\","
        "\"reasoning\",\"include_reasoning\",\"structured_outputs\",\"response_format\",\"stop\","
        "\"frequency_penalty\",\"presence_penalty\",\"seed\"],\"tokenizer\":\"Other\",\"huggingFaceId\":" +
        quoted(vendor + u'/' + name) +
        ",\"moderated\":false,\"created\":" + QByteArray::number(1700000000 + index * 3600) +
        ",\"reasoning\":{\"mandatory\":false,\"efforts\":[\"low\",\"medium\",\"high\"],\"defaultEffort\":"
        "\"medium\"},\"prices\":{\"prompt\":\"0.0000003\",\"completion\":\"0.0000012\",\"request\":\"0\","
        "\"image\":\"0\",\"web_search\":\"0\",\"internal_reasoning\":\"0\"},\"rankedIn\":[\"programming\"],"
        "\"quantization\":\"fp8\"}";
    json += ",\"lastUsedAt\":\"2025-03-0" + QByteArray::number(1 + index % 9) + "T08:00:00Z\"}";
    return json;
}

// Generated on the first call and then returned by reference, so the benchmarks share one buffer
// and later calls cost no generation.
const QByteArray& catalogueBytes() {
    static const QByteArray bytes = [] {
        QByteArray json = "{\"models\":[";
        for (int index = 0; index < kModelCount; ++index) {
            // The comma goes before each record but the first, since JSON allows none after the
            // last.
            if (index > 0) {
                json += ',';
            }
            json += modelJSON(index);
        }
        json += "],\"defaultModel\":\"or:anthropic/model-1-8b-instruct\","
                "\"registry\":{\"refreshedAt\":\"2025-03-07T14:05:09Z\",\"count\":500},"
                "\"dock\":[\"or:anthropic/model-1-8b-instruct\",\"local:model-0-7b-instruct\"],"
                "\"openrouter\":{\"configured\":true,\"catalog\":{\"syncedAt\":\"2025-03-07T14:00:00Z\","
                "\"total\":500,\"chat\":455,\"added\":3,\"removed\":1}}}";
        return json;
    }();
    return bytes;
}

// The library expects the total over all iterations, so this is called after the timed loop. The
// rate always refers to the size of the source JSON, even for the record-only decode and the
// encode, which keeps the five results comparable.
void setCounters(benchmark::State& state) {
    state.SetBytesProcessed(int64_t(state.iterations()) * catalogueBytes().size());
    state.counters["bytes"] = double(catalogueBytes().size());
}

// The baseline: Qt's own parse of the same bytes, with no record built.
void BM_QJsonDocumentParse(benchmark::State& state) {
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(catalogueBytes());
        benchmark::DoNotOptimize(document);
    }
    setCounters(state);
}

// The parsed value is destroyed at the end of each pass, so the time covers freeing the tree as
// well as building it.
void BM_JSONValueParse(benchmark::State& state) {
    for (auto _ : state) {
        std::optional<JSONValue> value = JSONValue::parse(catalogueBytes());
        benchmark::DoNotOptimize(value);
    }
    setCounters(state);
}

// The records alone, from an already parsed value.
void BM_ModelCatalogDecodeOnly(benchmark::State& state) {
    // Parsed before the loop and therefore not timed. A failed parse falls back to a default value
    // instead of dereferencing an empty optional.
    const JSONValue value = JSONValue::parse(catalogueBytes()).value_or(JSONValue());
    for (auto _ : state) {
        Result<ModelCatalog> catalog = ModelCatalog::decode(value);
        benchmark::DoNotOptimize(catalog);
    }
    setCounters(state);
}

// The full decode the client does: bytes → JSONValue → ModelCatalog.
void BM_ModelCatalogFullDecode(benchmark::State& state) {
    // An untimed trial run: a decode that failed or lost records would otherwise show up as a good
    // time.
    const Result<ModelCatalog> check =
        ModelCatalog::decode(JSONValue::parse(catalogueBytes()).value_or(JSONValue()));
    // The error test has to come first, as the model list can only be read from a successful
    // result. After the skip, the return leaves the loop and the counters out.
    if (!check || check->models.size() != kModelCount) {
        state.SkipWithError("the generated catalogue does not decode to 500 models");
        return;
    }
    for (auto _ : state) {
        std::optional<JSONValue> value = JSONValue::parse(catalogueBytes());
        // On a named optional, value_or copies the value it holds, so each pass pays for that copy
        // besides the parse and the decode.
        Result<ModelCatalog> catalog = ModelCatalog::decode(value.value_or(JSONValue()));
        benchmark::DoNotOptimize(catalog);
    }
    setCounters(state);
}

// The cache write: the catalogue encoded back to bytes.
void BM_ModelCatalogEncode(benchmark::State& state) {
    const ModelCatalog catalog =
        ModelCatalog::decode(JSONValue::parse(catalogueBytes()).value_or(JSONValue()))
            .valueOr(ModelCatalog());
    for (auto _ : state) {
        // Both stages are timed: building the encoded form from the records, then writing it out
        // as bytes.
        Result<QByteArray> bytes = catalog.encode().encodedData();
        benchmark::DoNotOptimize(bytes);
    }
    setCounters(state);
}

} // namespace

BENCHMARK(BM_QJsonDocumentParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JSONValueParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelCatalogDecodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelCatalogFullDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelCatalogEncode)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
