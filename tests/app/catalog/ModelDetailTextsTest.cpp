// The detail page's texts: tier lines, unit and catalogue prices, the rounding of figures (with the
// values that have no whole number), the capability order, parameter rows, the fact rows, the measured
// and bench figures, test results, endpoint cells and twin prices.
#include "catalog/ModelDetailTexts.h"
#include "catalog/ModelDetailFacts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace parlane;
using namespace Qt::StringLiterals;

namespace {

// Unparsable text becomes an empty value and not a failure, so a broken literal is noticed only
// through the expectation that uses it.
JSONValue json(const char* text) {
    return JSONValue::parse(text).value_or(JSONValue());
}

AIModel modelFrom(const char* text) {
    return AIModel::decode(json(text)).valueOr(AIModel());
}

// Rows keep their order here, so the label lists below also pin the sequence in which facts
// appear.
QStringList labels(const QList<Fact>& rows) {
    QStringList result;
    for (const Fact& row : rows) {
        result.append(row.label);
    }
    return result;
}

} // namespace

TEST(ModelDetailTexts, TierLines) {
    // A part without a usable number is dropped while the others stay: "x" and true add nothing,
    // and 1e300 costs the line its minimum only. Numbers written as text count, so "2.5" reads 2,5
    // $. JSON that is not an object gives an empty line.
    const struct {
        const char* name;
        const char* tier;
        QString line;
    } cases[] = {
        {"the 200k example", R"({"minPromptTokens":200000,"input":6,"output":22.5,"cachedInput":0.6})",
         u"Prompt d'au moins 200k jetons\u00A0: entrée 6 $ / M sortie 22,5 $ / M entrée en cache (lecture) 0,6 $"_s},
        {"the minimum alone", R"({"minPromptTokens":128000})", u"Prompt d'au moins 128k jetons\u00A0:"_s},
        {"a fraction dropped toward zero", R"({"minPromptTokens":999.9})",
         u"Prompt d'au moins 999 jetons\u00A0:"_s},
        {"a variable input", R"({"input":-1})", u"entrée variable / M"_s},
        {"a number", "12", QString()},
        {"a list", "[1,2]", QString()},
        {"an infinite minimum leaves its part out", R"({"minPromptTokens":"inf","output":30})",
         u"sortie 30 $ / M"_s},
        {"a minimum beyond 64 bits", R"({"minPromptTokens":1e300,"input":0})", u"entrée 0 $ / M"_s},
        {"members without a number skipped", R"({"zeta":"x","input":"2.5","note":true})",
         u"entrée 2,5 $ / M"_s},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(tierLine(json(test.tier)), test.line) << test.name;
    }
}

TEST(ModelDetailTexts, UnitAndCataloguePrices) {
    // The key chooses the suffix: per million for input and output, per minute or per million
    // characters for the others. Zero is a real price, while a negative one reads "variable" and
    // loses its unit.
    EXPECT_EQ(unitPriceText(3, u"input"_s), u"3 $ / M"_s);
    EXPECT_EQ(unitPriceText(0.006, u"perMinute"_s), u"0,006 $ / min"_s);
    EXPECT_EQ(unitPriceText(15, u"perMillionCharacters"_s), u"15 $ / M car."_s);
    EXPECT_EQ(unitPriceText(0, u"output"_s), u"0 $ / M"_s);
    EXPECT_EQ(unitPriceText(-1, u"perMinute"_s), u"variable"_s);

    // Small prices are written out without an exponent and keep three significant digits:
    // 0.000001234 becomes 0,00000123, while 0.0000125 already fits and stays whole.
    EXPECT_EQ(catalogUnitPriceText(0.01), u"0,01 $"_s);
    EXPECT_EQ(catalogUnitPriceText(0.000003), u"0,000003 $"_s);
    EXPECT_EQ(catalogUnitPriceText(0.0000125), u"0,0000125 $"_s);
    EXPECT_EQ(catalogUnitPriceText(0.000001234), u"0,00000123 $"_s);
    EXPECT_EQ(catalogUnitPriceText(0), u"0 $"_s);
    EXPECT_EQ(catalogUnitPriceText(-2), u"variable"_s);

    // Catalogue prices by ascending key: image (0.01) before prompt (0.000003).
    const PriceInputs inputs =
        priceInputs(modelFrom(R"({"id":"m","catalog":{"prices":{"prompt":0.000003,"image":0.01}}})"));
    // The size is asserted first because the next line indexes the list.
    ASSERT_EQ(inputs.catalogPrices.size(), 2);
    EXPECT_EQ(inputs.catalogPrices[0].first, u"image"_s);
    EXPECT_TRUE(inputs.shown());
}

TEST(ModelDetailTexts, PriceSectionInputs) {
    // The text unit and the list of tiers go to their own fields and must stay out of unitKeys,
    // which would otherwise show them as prices.
    const PriceInputs table = priceInputs(modelFrom(
        R"({"id":"m","pricing":{"input":3,"output":15,"perMinute":0.006,"unit":"token","tiers":[{"input":1}]}})"));
    EXPECT_EQ(table.unitKeys, (QStringList{u"input"_s, u"output"_s, u"perMinute"_s}));
    EXPECT_EQ(table.unitName, u"token"_s);
    EXPECT_EQ(table.tiers.size(), 1);

    // Tiers as a number give no tier line, a unit as a number no unit line (both read as prices).
    const PriceInputs odd = priceInputs(modelFrom(R"({"id":"m","pricing":{"tiers":3,"unit":4}})"));
    EXPECT_TRUE(odd.tiers.isEmpty());
    EXPECT_EQ(odd.unitName, std::nullopt);

    // Only an empty notes text: the section still shows (over an empty body).
    EXPECT_TRUE(priceInputs(modelFrom(R"({"id":"m","pricing":{"notes":""}})")).shown());
    // With neither pricing nor catalogue prices there is nothing to show, so the section goes away
    // entirely.
    EXPECT_FALSE(priceInputs(modelFrom(R"({"id":"m"})")).shown());
}

TEST(ModelDetailTexts, WholeNumbers) {
    // Halves round away from zero, on the negative side too: 1499.5 gives 1500 and -2.5 gives -3.
    EXPECT_EQ(wholeNumber(1499.5), 1500);
    EXPECT_EQ(wholeNumber(-2.5), -3);
    EXPECT_EQ(wholeNumber(87.4), 87);
    EXPECT_EQ(wholeNumber(std::nullopt), std::nullopt);
    EXPECT_EQ(wholeNumber(1e300), std::nullopt);
    // This is 2 to the power 63, one past the largest signed 64-bit integer. That maximum rounds
    // to this same double, so a check for "greater than the maximum" would let it through to an
    // undefined conversion.
    EXPECT_EQ(wholeNumber(9223372036854775808.0), std::nullopt);
    EXPECT_EQ(wholeNumber(std::numeric_limits<double>::infinity()), std::nullopt);
    // Ordered comparisons with NaN are false, so a range check that only looks for values too
    // large or too small would miss it.
    EXPECT_EQ(wholeNumber(std::nan("")), std::nullopt);
}

TEST(ModelDetailTexts, CapabilitiesAndParameters) {
    // Vision comes out before streaming although the JSON has them the other way round. A false
    // value and the text "true" both leave their capability out: only a real boolean counts.
    const AIModel model = modelFrom(
        R"({"id":"m","capabilities":{"streaming":true,"vision":true,"tools":false,"audioOutput":"true"}})");
    EXPECT_EQ(supportedCapabilities(model), (QStringList{u"vision"_s, u"streaming"_s}));

    ModelDetail::Params params;
    // Known levels get their French words, and an unknown one such as turbo is shown as it came.
    params.effort = {u"low"_s, u"xhigh"_s, u"turbo"_s};
    params.effortAlias = {{u"xhigh"_s, u"high"_s}, {u"max"_s, u"high"_s}};
    params.reasoningSummary = true;
    params.notes = {{u"b"_s, u"Deuxième"_s}, {u"a"_s, u"Première"_s}};
    const QList<Fact> rows = parameterRows(params);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].value, u"faible, très élevé, turbo"_s);
    // The aliases are listed by key, so max precedes xhigh although it was entered second. The
    // notes below follow the same rule.
    EXPECT_EQ(rows[1].value, u"maximal → élevé, très élevé → élevé"_s);
    EXPECT_EQ(rows[2], (Fact{u"Résumé du raisonnement"_s, u"oui"_s}));
    EXPECT_EQ(parameterNotes(params), (QStringList{u"Première"_s, u"Deuxième"_s}));

    ModelDetail::Params temperatureOnly;
    // An explicit false still makes a row reading "non". Left unset, as in the parameters above,
    // the temperature makes none.
    temperatureOnly.temperature = false;
    EXPECT_EQ(parameterRows(temperatureOnly), (QList<Fact>{{u"Température réglable"_s, u"non"_s}}));
    EXPECT_FALSE(showsParameters(ModelDetail::Params()));
    ModelDetail::Params notesOnly;
    notesOnly.notes = {{u"x"_s, u"Note"_s}};
    EXPECT_TRUE(showsParameters(notesOnly));
}

TEST(ModelDetailFacts, RowsWithAndWithoutCatalogueFacts) {
    // These four rows appear even for a model with hardly any data; the later cases count on them
    // and look from index 4 onwards.
    const AIModel bare = modelFrom(R"({"id":"m","provider":"openai","kind":"chat"})");
    EXPECT_EQ(labels(modelFactRows(bare)),
              (QStringList{u"Fabricant"_s, u"Route"_s, u"Exécuté par"_s, u"Type"_s}));

    const AIModel sized =
        modelFrom(R"({"id":"m","contextWindow":128000,"capabilities":{"effortLevels":["low","max"]}})");
    const QList<Fact> sizedRows = modelFactRows(sized);
    ASSERT_EQ(sizedRows.size(), 6);
    EXPECT_EQ(sizedRows[4].value, u"128\u00A0000 jetons"_s);
    EXPECT_EQ(sizedRows[5], (Fact{u"Efforts de raisonnement"_s, u"faible, maximal"_s}));

    // With catalogue facts present, the effort levels from the capabilities give no row. An empty
    // licence drops its row too, whereas an empty tokenizer keeps one with an empty value.
    const AIModel catalogued = modelFrom(R"({"id":"m","capabilities":{"effortLevels":["low"]},
        "catalog":{"slug":"a/b","inputModalities":["text","image","pdf"],"tokenizer":"","license":"",
        "reasoning":{"mandatory":false},"rankedIn":["programming","roleplay"]}})");
    const QList<Fact> rows = modelFactRows(catalogued);
    EXPECT_EQ(labels(rows).mid(4),
              (QStringList{u"Identifiant catalogue"_s, u"Entrées"_s, u"Tokeniseur"_s,
                           u"Raisonnement obligatoire"_s, u"Classements d'usage OpenRouter"_s}));
    EXPECT_TRUE(rows[4].mono);
    EXPECT_EQ(rows[5].value, u"texte, image, pdf"_s);
    EXPECT_EQ(rows[6].value, QString());
    EXPECT_EQ(rows[7].value, u"non"_s);
    // Ranking names are shown untranslated, unlike the input modalities two checks above.
    EXPECT_EQ(rows[8].value, u"programming, roleplay"_s);
}

TEST(ModelDetailTexts, MeasuredAndBenchFigures) {
    // Zero requests suppress the whole list, even with errors and a latency set.
    ModelDetail::Measured none;
    none.requests = 0;
    none.errors = 4;
    none.p50LatencyMs = 100;
    EXPECT_TRUE(measuredFigures(none).isEmpty());

    // The error count shows as 0 without being set, while unset timings are left out.
    ModelDetail::Measured twelve;
    twelve.requests = 12;
    EXPECT_EQ(measuredFigures(twelve),
              (QList<FigureEntry>{{u"Requêtes"_s, u"12"_s}, {u"Erreurs"_s, u"0"_s}}));

    ModelDetail::Measured timed = twelve;
    timed.p50LatencyMs = 1499.5;
    timed.tokensPerSec = 41.6;
    timed.p50TtftMs = 1e300; // no whole number: left out
    const QList<FigureEntry> figures = measuredFigures(timed);
    ASSERT_EQ(figures.size(), 4);
    // 1499.5 ms rounds to 1500 and is shown in seconds, with a point where prices use a comma.
    EXPECT_EQ(figures[2], (FigureEntry{u"Durée médiane (p50)"_s, u"1.5 s"_s}));
    EXPECT_EQ(figures[3], (FigureEntry{u"Débit"_s, u"42 jetons/s"_s}));

    AIModel::Benchmark bench;
    bench.tests = 9;
    bench.passed = 7;
    // The score has no whole number, so its figure is skipped and the first-token time follows the
    // tests directly; 412.5 rounds up to 413 and stays in milliseconds.
    bench.qualityScore = 1e300;
    bench.p50TtftMs = 412.5;
    EXPECT_EQ(localBenchFigures(bench), (QList<FigureEntry>{{u"Tests réussis"_s, u"7 / 9"_s},
                                                            {u"Premier jeton (p50)"_s, u"413 ms"_s}}));
    bench.qualityScore = 86.5;
    // With a usable score, index 1 now holds the quality, where the first-token time stood before.
    EXPECT_EQ(localBenchFigures(bench)[1], (FigureEntry{u"Score de qualité"_s, u"87 %"_s}));
}

TEST(ModelDetailTexts, TestOrderAndResults) {
    // The map itself would give alpha first. The expected order puts the known tests basic and
    // math ahead, then the unknown ones alphabetically.
    const QMap<QString, QString> perTest = {
        {u"math"_s, u"pass"_s}, {u"basic"_s, u"fail"_s}, {u"zeta"_s, u"error"_s}, {u"alpha"_s, u"skipped"_s}};
    EXPECT_EQ(orderedTestKeys(perTest), (QStringList{u"basic"_s, u"math"_s, u"alpha"_s, u"zeta"_s}));
    EXPECT_EQ(testResultLook(u"pass"_s).word, u"réussi"_s);
    EXPECT_EQ(testResultLook(u"fail"_s).color, ColorRole::danger);
    EXPECT_EQ(testResultLook(u"error"_s).symbol, u"exclamationmark.triangle.fill"_s);
    // An unknown result keeps its own word in a muted look, while a missing one reads as not run.
    EXPECT_EQ(testResultLook(u"skipped"_s),
              (TestResultLook{u"minus.circle"_s, ColorRole::muted, u"skipped"_s}));
    EXPECT_EQ(testResultLook(std::nullopt).word, u"non exécuté"_s);
}

TEST(ModelDetailTexts, EndpointCellsAndTwinPrices) {
    ModelDetail::Endpoint bare;
    bare.provider = u"Seul"_s;
    // Each missing figure takes a dash, so the row keeps its five cells and the columns stay
    // aligned.
    EXPECT_EQ(endpointFigureCells(bare), QStringList(5, u"—"_s));
    EXPECT_EQ(endpointTagLine(bare), std::nullopt);

    ModelDetail::Endpoint full;
    full.tag = u"fp8-cluster"_s;
    // An "unknown" quantization is left out of the tag line; a real one joins the tag after a
    // middle dot.
    full.quantization = u"unknown"_s;
    full.contextLength = 128000;
    full.inputPerM = 0;
    full.outputPerM = -1;
    full.uptimeLast30m = 99.25;
    EXPECT_EQ(endpointTagLine(full), u"fp8-cluster"_s);
    full.quantization = u"fp8"_s;
    EXPECT_EQ(endpointTagLine(full), u"fp8-cluster · fp8"_s);
    // Zero is a price and not a gap, so only the figure never set shows a dash. 99.25 lies exactly
    // between two tenths and must read 99,2, not 99,3.
    EXPECT_EQ(endpointFigureCells(full),
              (QStringList{u"128k"_s, u"—"_s, u"0 $"_s, u"variable"_s, u"99,2 %"_s}));
    full.uptimeLast30m = 100;
    EXPECT_EQ(endpointFigureCells(full).last(), u"100 %"_s);

    ModelDetail::Twin twin;
    twin.pricing = QMap<QString, JSONValue>{{u"input"_s, JSONValue(3.0)}};
    // One price alone gives no text: input and output are both needed. The output added next is
    // written as text and still counts as a number.
    EXPECT_EQ(twinPriceText(twin), std::nullopt);
    twin.pricing->insert(u"output"_s, JSONValue(u"15"_s));
    EXPECT_EQ(twinPriceText(twin), u"3 $ / 15 $ par M"_s);
}
