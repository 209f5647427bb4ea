// The figures at the foot of a column: the estimate while the model answers, the measures once done.
#include "arena/ArenaColumnMetrics.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace parlane::test {
namespace {

using namespace Qt::StringLiterals;
using Figure = ArenaColumnMetrics::Figure;

// The values in display order: time to first token, latency, tokens, cost. Comparing the whole
// list also checks the number and order of the figures, which other tests address by index (2 for
// the tokens, 3 for the cost).
QStringList values(const ArenaColumnMetrics& metrics) {
    QStringList texts;
    for (const Figure& figure : metrics.figures) {
        texts.append(figure.value);
    }
    return texts;
}

QStringList sources(const ArenaColumnMetrics& metrics) {
    QStringList texts;
    for (const Figure& figure : metrics.figures) {
        texts.append(figure.source);
    }
    return texts;
}

// Stands for the source of a figure that has none: one blank character and not an empty string, so
// the comparisons must use this exact value.
const QString blank = u" "_s;

TEST(ArenaColumnMetricsTest, WhileAnsweringShowsTheEstimateOfTheInput) {
    ArenaColumn column(u"gpt-4.1"_s);
    ArenaColumnMetrics metrics = ArenaColumnMetrics::of(column);
    // Before an estimate arrives there is nothing to show, yet the four figures are already in
    // place with dashes.
    EXPECT_EQ(values(metrics), QStringList({u"—"_s, u"—"_s, u"—"_s, u"—"_s}));
    EXPECT_EQ(sources(metrics), QStringList({blank, blank, blank, blank}));
    EXPECT_EQ(metrics.basis, std::nullopt);
    EXPECT_EQ(metrics.figures[0].label, u"1er jeton"_s);
    EXPECT_EQ(metrics.figures[3].label, u"Coût"_s);

    // Only the input can be estimated beforehand. 1234 tokens read "1.2k" with the output left as
    // "…", and the cost is marked as covering the input alone. The two timings have no estimate
    // and keep their dashes.
    column.estimate = ArenaEstimate{1234, 0.0042, u"Tarif catalogue × jetons de l'invite"_s};
    metrics = ArenaColumnMetrics::of(column);
    EXPECT_EQ(values(metrics), QStringList({u"—"_s, u"—"_s, u"≈ 1.2k → …"_s, u"≈ 0.0042 $"_s}));
    EXPECT_EQ(sources(metrics), QStringList({blank, blank, u"estimé"_s, u"estimé · entrée"_s}));
    EXPECT_EQ(metrics.basis, u"Tarif catalogue × jetons de l'invite"_s);
    for (const Figure& figure : metrics.figures) {
        EXPECT_TRUE(figure.toolTip.isEmpty()) << figure.label.toStdString();
    }

    // An empty basis counts as none, so whoever shows it has only the optional to test.
    column.estimate->basis = QString();
    EXPECT_EQ(ArenaColumnMetrics::of(column).basis, std::nullopt);
}

TEST(ArenaColumnMetricsTest, OnceDoneShowsTheMeasuresAndWhereTheyComeFrom) {
    ArenaColumn column(u"gpt-4.1"_s);
    // The estimate stays set on purpose: once the column is done, the measures must replace it
    // even though it is still there.
    column.estimate = ArenaEstimate{1234, 0.0042, u"base"_s};
    column.done = true;
    column.ttftMs = 850;
    column.latencyMs = 12400;
    column.inputTokens = 1200;
    column.outputTokens = 15000;
    column.reasoningTokens = 3000;
    column.costUsd = 0.0312;
    column.exactCost = true;
    ArenaColumnMetrics metrics = ArenaColumnMetrics::of(column);
    // Rounding by size: 850 stays in milliseconds while 12400 becomes 12.4 s; 1200 tokens give
    // 1.2k, 15000 give 15k without a decimal; 0.0312 is cut to two decimals.
    EXPECT_EQ(values(metrics), QStringList({u"850 ms"_s, u"12.4 s"_s, u"1.2k → 15k"_s, u"0.03 $"_s}));
    EXPECT_EQ(sources(metrics), QStringList({blank, blank, u"réflexion 3.0k"_s, u"facturé"_s}));
    EXPECT_EQ(
        metrics.figures[2].toolTip,
        u"Jetons en entrée → en sortie, rapportés par le fournisseur ; dont 3.0k jetons de raisonnement"_s);
    EXPECT_EQ(metrics.figures[3].toolTip,
              u"Montant facturé, rapporté par le fournisseur pour cette requête"_s);
    EXPECT_EQ(metrics.basis, std::nullopt); // the basis goes with the estimate

    // An absent count and a count of zero are treated alike: no reasoning source, and no ending
    // about reasoning in the tool tip.
    for (const std::optional<qint64> none : {std::optional<qint64>(), std::optional<qint64>(0)}) {
        column.reasoningTokens = none;
        metrics = ArenaColumnMetrics::of(column);
        EXPECT_EQ(metrics.figures[2].source, blank);
        EXPECT_EQ(metrics.figures[2].toolTip,
                  u"Jetons en entrée → en sortie, rapportés par le fournisseur"_s);
    }
}

TEST(ArenaColumnMetricsTest, CostFollowsTheRouteAndTheProvenance) {
    struct Case {
        const char* name;
        QString modelId;
        std::optional<QString> route;
        std::optional<double> cost;
        std::optional<bool> exact;
        QString value;
        QString source;
        QString toolTip;
    };
    const QString local = u"Inférence locale Orchane AI : aucune facturation à la requête"_s;
    const QString estimated = u"Estimation : jetons mesurés × prix catalogue"_s;
    const QString billed = u"Montant facturé, rapporté par le fournisseur pour cette requête"_s;
    // A local model, known by its id or by its route, costs nothing whatever was reported: 0.5
    // billed still reads "0 $". Elsewhere a zero is a real amount and keeps its provenance. A
    // missing exact flag counts as an estimate. Without a cost the source is blank, but the flag
    // still picks the tool tip.
    const Case cases[] = {
        {"local id without a route", u"local:qwen3-32b"_s, std::nullopt, 0.5, true, u"0 $"_s, u"local"_s,
         local},
        {"local route", u"qwen"_s, u"local"_s, std::nullopt, std::nullopt, u"0 $"_s, u"local"_s, local},
        {"remote free, estimated", u"gpt-4.1"_s, u"direct"_s, 0.0, std::nullopt, u"0 $"_s, u"estimé"_s,
         estimated},
        {"remote free, billed", u"gpt-4.1"_s, u"direct"_s, 0.0, true, u"0 $"_s, u"facturé"_s, billed},
        {"below a cent", u"gpt-4.1"_s, std::nullopt, 0.00421, false, u"0.0042 $"_s, u"estimé"_s, estimated},
        {"no cost", u"gpt-4.1"_s, std::nullopt, std::nullopt, true, u"—"_s, blank, billed},
    };
    for (const Case& c : cases) {
        // Names the failing row, since the checks below are the same for the whole table.
        SCOPED_TRACE(c.name);
        ArenaColumn column(c.modelId);
        column.route = c.route;
        column.costUsd = c.cost;
        column.exactCost = c.exact;
        // The measured cost and its provenance belong to a finished answer; before that, the
        // figure would come from the estimate, which is not set here.
        column.done = true;
        const Figure cost = ArenaColumnMetrics::of(column).figures[3];
        EXPECT_EQ(cost.value, c.value);
        EXPECT_EQ(cost.source, c.source);
        EXPECT_EQ(cost.toolTip, c.toolTip);
    }
}

TEST(ArenaColumnMetricsTest, DoneWithoutAnyMeasureShowsDashes) {
    ArenaColumn column(u"gpt-4.1"_s);
    column.done = true;
    const ArenaColumnMetrics metrics = ArenaColumnMetrics::of(column);
    // The tokens figure is a pair, so each side gets its own dash; the others have one. The cost
    // has no source either, as there is no amount to qualify.
    EXPECT_EQ(values(metrics), QStringList({u"—"_s, u"—"_s, u"— → —"_s, u"—"_s}));
    EXPECT_EQ(sources(metrics), QStringList({blank, blank, blank, blank}));
}

} // namespace
} // namespace parlane::test
