// Searching the model catalogue as the user types: one search per keystroke over a generated
// 2,000-model catalogue, with 0 to 3 tokens, with and without facet filters, under each sort. Next to
// it, the floor: a bare linear scan of the folded haystacks for the same tokens, with no filter,
// scoring or sorting. The index build is measured too (once per applied catalogue).
#include "catalog/ModelSearchIndex.h"
#include "catalog/ModelSort.h"

#include <QDateTime>
#include <QString>

#include <benchmark/benchmark.h>

using namespace parlane;

namespace {

constexpr int kModelCount = 2000;

// Parallel to kFamilies: the same index picks the vendor and the family, so both tables need ten
// entries in matching order.
const char* const kVendors[] = {"anthropic", "openai",   "meta-llama", "mistralai",  "google",
                                "qwen",      "deepseek", "x-ai",       "moonshotai", "zhipu"};
// One name holds a non-ASCII letter, which is why these are read with fromUtf8; a Latin-1 read
// would turn it into two wrong characters.
const char* const kFamilies[] = {"Claude Sonnet", "GPT-4o",   "Llama 3.1", "Mistral Large", "Gemini",
                                 "Qwen 2.5",      "DeepSeek", "Grok",      "Kimi",          "GLM Éclair"};

// Fills in the fields by remainders of the index, then passes them through AIModel::make. Index 14
// becomes the direct model "14-21b-instruct-v4" of google; index 1 becomes
// "or:openai/1-8b-instruct-v1".
AIModel generatedModel(int index) {
    const int vendor = index % 10;
    const bool local = index % 25 == 0;
    const bool direct = !local && index % 7 == 0;
    const QString slug = QStringLiteral("%1-%2b-instruct-v%3").arg(index).arg(7 + index % 64).arg(index % 5);
    AIModel fields;
    fields.id = local
                    ? QStringLiteral("local:") + slug
                    : (direct ? slug : QStringLiteral("or:%1/%2").arg(QLatin1String(kVendors[vendor]), slug));
    fields.provider = local ? QStringLiteral("local")
                            : (direct ? QString::fromLatin1(kVendors[vendor]) : QStringLiteral("openrouter"));
    fields.displayName = QStringLiteral("%1 %2B Instruct %3 (2025-0%4-1%5)")
                             .arg(QString::fromUtf8(kFamilies[vendor]))
                             .arg(7 + index % 64)
                             .arg(index)
                             .arg(1 + index % 9)
                             .arg(index % 10);
    fields.kind = index % 11 == 0 ? QStringLiteral("image") : QStringLiteral("chat");
    fields.status = direct ? QStringLiteral("verified") : QStringLiteral("catalog");
    fields.available = index % 13 != 0;
    fields.favorite = index % 17 == 0;
    fields.capabilities.insert(QStringLiteral("vision"), JSONValue(index % 3 != 0));
    fields.capabilities.insert(QStringLiteral("tools"), JSONValue(true));
    fields.contextWindow = 8192 << (index % 6);
    // Every ninth model has no pricing at all, so price filters and sorts also meet absent values.
    // Where present, input is a number and output a text.
    if (index % 9 != 0) {
        JSONValue::Object pricing;
        pricing.insert(QStringLiteral("input"), JSONValue(0.05 * (index % 40)));
        pricing.insert(QStringLiteral("output"), JSONValue(QString::number(0.2 * (index % 40))));
        fields.pricing = pricing;
    }
    fields.categories = {index % 4 == 0 ? QStringLiteral("free") : QStringLiteral("coding"),
                         QStringLiteral("reasoning")};
    // The info must be assigned before its members are written through the optional. Direct models
    // go without it, and a third of the indexes lack a creation time, so date sorting sees gaps
    // too.
    if (!direct) {
        fields.catalog = CatalogInfo();
        fields.catalog->slug = QStringLiteral("%1/%2").arg(QLatin1String(kVendors[vendor]), slug);
        if (index % 3 != 0) {
            fields.catalog->created = 1'700'000'000 + index * 3600;
        }
    }
    // One model in five was used, each a minute after the previous such step of the index; index 5
    // is 300 seconds past the base time.
    if (index % 5 == 0) {
        fields.lastUsedAt = QDateTime::fromSecsSinceEpoch(1'750'000'000 + index * 60, Qt::UTC);
    }
    return AIModel::make(fields);
}

const QList<AIModel>& catalogue() {
    static const QList<AIModel> models = [] {
        QList<AIModel> list;
        for (int i = 0; i < kModelCount; ++i) {
            list.append(generatedModel(i));
        }
        return list;
    }();
    return models;
}

// Built once from the shared catalogue. The searches and the linear scan read this same index, so
// their times compare over identical entries.
const ModelSearchIndex& index() {
    static const ModelSearchIndex built(catalogue());
    return built;
}

// Texts of 0 to 3 tokens, each matching a good share of the catalogue so that sorting has work.
const char* const kTexts[] = {"", "instruct", "llama 39b", "clau sonnet instr"};

// Turns the three benchmark arguments into a query: the position in kTexts, filters off or on, and
// the position in allModelSorts(). The last runs up to 6, so that list needs at least seven
// entries.
ModelQuery queryOf(const benchmark::State& state) {
    ModelQuery query;
    query.text = QString::fromUtf8(kTexts[state.range(0)]);
    // The bounds fall inside the generated ranges, prices from 0 to 1.95 and windows from 8192 to
    // 262144, so the filters split the catalogue rather than pass or reject it whole.
    if (state.range(1) != 0) {
        query.routes = {QStringLiteral("openrouter"), QStringLiteral("direct")};
        query.capabilities = {QStringLiteral("vision")};
        query.maxInputPrice = 1.5;
        query.minContext = 16384;
    }
    query.sort = allModelSorts().at(state.range(2));
    return query;
}

void BM_Search(benchmark::State& state) {
    const ModelQuery query = queryOf(state);
    qsizetype found = 0;
    for (auto _ : state) {
        const ModelSearchIndex::Results results = index().search(query);
        found = results.size();
        benchmark::DoNotOptimize(found);
    }
    // The count comes from the last pass, and the query does not change between passes. The label
    // gives the sort's name, as the argument shows only its number.
    state.counters["results"] = double(found);
    state.SetLabel(rawValue(query.sort).toStdString());
}

// The same search when the caller copies the models out (Results::toList), for comparison.
void BM_SearchCopied(benchmark::State& state) {
    const ModelQuery query = queryOf(state);
    for (auto _ : state) {
        const QList<AIModel> models = index().search(query).toList();
        benchmark::DoNotOptimize(models.constData());
    }
}

// The floor: fold the query, then one plain substring test per token and haystack.
void BM_LinearScan(benchmark::State& state) {
    ModelQuery query;
    query.text = QString::fromUtf8(kTexts[state.range(0)]);
    qsizetype found = 0;
    for (auto _ : state) {
        // Kept inside the loop so that folding and splitting the text is paid on each pass, as it
        // would be on each keystroke.
        const QStringList tokens = query.tokens();
        // Reset on each pass; otherwise the counter would add up matches over all iterations.
        found = 0;
        for (const ModelSearchIndex::Entry& entry : index().entries()) {
            // An entry counts only if it contains all the tokens, in whatever order, and the first
            // miss ends the test. With no tokens the flag stays true and the whole catalogue is
            // counted.
            bool all = true;
            for (const QString& token : tokens) {
                if (!entry.haystack.contains(token)) {
                    all = false;
                    break;
                }
            }
            found += all ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["results"] = double(found);
}

// Builds and destroys a fresh index on each pass, separate from the shared one, over models that
// are generated only once.
void BM_BuildIndex(benchmark::State& state) {
    for (auto _ : state) {
        const ModelSearchIndex built(catalogue());
        benchmark::DoNotOptimize(built.count());
    }
}

// Registers 4 × 2 × 7 = 56 combinations. The order of the values must match the ranges queryOf
// reads and the argument names given at registration.
void searchArguments(benchmark::internal::Benchmark* bench) {
    for (int tokens = 0; tokens < 4; ++tokens) {
        for (int filters = 0; filters < 2; ++filters) {
            for (int sort = 0; sort < 7; ++sort) {
                bench->Args({tokens, filters, sort});
            }
        }
    }
}

} // namespace

BENCHMARK(BM_Search)
    ->Apply(searchArguments)
    ->ArgNames({"tokens", "filters", "sort"})
    ->Unit(benchmark::kMicrosecond);
// Only the first sort is run here, giving 8 cases, but the third argument must still be passed
// because queryOf reads it.
BENCHMARK(BM_SearchCopied)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {0}})
    ->ArgNames({"tokens", "filters", "sort"})
    ->Unit(benchmark::kMicrosecond);
// Both ends are included, so 0 to 3 covers the four entries of kTexts.
BENCHMARK(BM_LinearScan)->DenseRange(0, 3)->ArgName("tokens")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
