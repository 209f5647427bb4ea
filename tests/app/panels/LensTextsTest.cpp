// The lens tab's worked-out texts: the usage line, the saved rows' detail, the kinds' tooltips and
// spoken labels, the model menu's entries, and which source addresses may be opened.
#include "panels/LensTexts.h"

#include "models/ServerDate.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

// An empty optional stands for a value that the stored lens does not have, which is what most of
// the cases vary.
StoredLens lensWith(std::optional<QString> model, std::optional<double> cost, std::optional<bool> exact,
                    std::optional<TokenUsage> usage, std::optional<qint64> latency = std::nullopt) {
    StoredLens lens;
    lens.id = QStringLiteral("lens_1");
    lens.lens = QStringLiteral("verify");
    lens.modelId = std::move(model);
    lens.costUsd = cost;
    lens.exactCost = exact;
    lens.usage = usage;
    lens.latencyMs = latency;
    return lens;
}

// This cost is separate from the cost of the lens itself. Its presence decides between billed and
// estimated when exactCost is missing.
TokenUsage usage(qint64 input, qint64 output, std::optional<double> cost = std::nullopt) {
    TokenUsage value;
    value.input = input;
    value.output = output;
    value.costUsd = cost;
    return value;
}

TEST(LensTexts, UsageLine) {
    const std::optional<QString> gpt = QStringLiteral("gpt-4o");
    struct Case {
        const char* name;
        StoredLens lens;
        QString expected;
    };
    // Missing parts are left out together with their separator. An explicit exactCost settles the
    // wording of the cost. Small amounts keep more decimals (0.0042 gives 0.00420, 0.25 stays
    // 0.25), and 4200 ms becomes 4.2 s while 800 ms stays as it is.
    const std::vector<Case> cases = {
        {"nothing", lensWith(gpt, {}, {}, {}), QString()},
        {"a local model costs nothing whatever its cost",
         lensWith(QStringLiteral("local:qwen"), 0.12, true, {}), QStringLiteral("local · 0 $")},
        {"billed", lensWith(gpt, 0.0042, true, {}, 4200), QStringLiteral("0.00420 $ facturé · 4.2 s")},
        {"explicitly estimated", lensWith(gpt, 0.25, false, usage(1, 1, 0.25)),
         QStringLiteral("0.25 $ estimé · 1 → 1 jetons")},
        {"no exactCost, a usage without cost: estimated", lensWith(gpt, 0.25, {}, usage(0, 0)),
         QStringLiteral("0.25 $ estimé")},
        {"no exactCost, a usage with its cost: billed", lensWith(gpt, 0.25, {}, usage(0, 0, 0.25)),
         QStringLiteral("0.25 $ facturé")},
        {"0 → 0 tokens are left out", lensWith(std::nullopt, {}, {}, usage(0, 0), 800),
         QStringLiteral("800 ms")},
        {"0 → 5 tokens are shown", lensWith(std::nullopt, {}, {}, usage(0, 5)),
         QStringLiteral("0 → 5 jetons")},
        {"thousands", lensWith(std::nullopt, {}, {}, usage(12'400, 1'500)),
         QStringLiteral("12k → 1.5k jetons")},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(LensTexts::usageLine(row.lens), row.expected) << row.name;
    }
    // The same lens without a date gives an empty line in the first case, so any text here comes
    // from the date. The wording itself is not compared.
    StoredLens dated = lensWith(gpt, {}, {}, {});
    dated.createdAt = ServerDate::parse(QStringLiteral("2026-01-01T12:00:00.000Z"));
    EXPECT_FALSE(LensTexts::usageLine(dated, QTimeZone::utc()).isEmpty());
}

TEST(LensTexts, SavedDetailKeepsOnlyWhatExists) {
    // The current time is passed in, so the age does not depend on when the test runs.
    const QDateTime now = QDateTime(QDate(2026, 1, 1), QTime(12, 0), QTimeZone::utc());
    StoredLens lens = lensWith(std::nullopt, {}, {}, {});
    // With neither a date nor a cost, the model's name stands alone, with no separator after it.
    EXPECT_EQ(LensTexts::savedDetail(lens, QStringLiteral("—"), now), "—");
    lens.createdAt = now.addSecs(-300);
    lens.costUsd = 0.0031;
    // 300 seconds give 5 min. The cost has the same decimals as in the usage line, but does not
    // say whether it was billed or estimated.
    EXPECT_EQ(LensTexts::savedDetail(lens, QStringLiteral("GPT-4o"), now), "GPT-4o · 5 min · 0.00310 $");
}

TEST(LensTexts, KindsSayWhetherTheySearchTheWeb) {
    // The last field tells whether the kind searches the web. Both tooltips warn that the call is
    // billed, while the spoken label adds only the web search.
    const LensKind plain{QStringLiteral("summary"), QStringLiteral("Résumer"), false};
    const LensKind web{QStringLiteral("verify"), QStringLiteral("Vérifier"), true};
    EXPECT_EQ(LensTexts::kindTooltip(plain), "Résumer — appel réel au modèle (facturé)");
    EXPECT_EQ(LensTexts::kindTooltip(web), "Vérifier — lance de vraies recherches web (appel facturé)");
    EXPECT_EQ(LensTexts::kindAccessibleLabel(plain), "Résumer");
    EXPECT_EQ(LensTexts::kindAccessibleLabel(web), "Vérifier, avec recherche web");
}

TEST(LensTexts, OnlyTheExactOpenRouterRouteIsNamed) {
    AIModel model;
    model.displayName = QStringLiteral("Llama 3");
    // The route is compared with its case, so "OpenRouter" is treated like any other route and
    // adds nothing to the name.
    for (const auto& [route, expected] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("openrouter"), QStringLiteral("Llama 3 · OpenRouter")},
             {QStringLiteral("OpenRouter"), QStringLiteral("Llama 3")},
             {QStringLiteral("direct"), QStringLiteral("Llama 3")}}) {
        model.route = route;
        EXPECT_EQ(LensTexts::modelEntry(model), expected) << route.toStdString();
    }
}

TEST(LensTexts, OnlyWebAddressesWrittenInLowerCaseOpen) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"https://example.org/page", true},
        {"http://example.org/page?q=1", true},
        {"HTTPS://example.org/page", false},
        {"Https://example.org/page", false},
        {"mailto:owner@example.org", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"example.org/page", false},
        {"", false},
        {"https://exa mple.org/", false},
        {"https://", false},
    };
    for (const auto& [url, opens] : cases) {
        // Only whether an address is returned is checked, not its value.
        EXPECT_EQ(LensTexts::openableSource(QString::fromUtf8(url)).has_value(), opens) << url;
    }
}

} // namespace
