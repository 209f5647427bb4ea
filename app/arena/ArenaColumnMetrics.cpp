/*
 * Turns a column into the texts shown at its foot. The column's done flag picks one of two sets,
 * estimated or measured, and each set has the same four labels in the same order. ArenaColumnView
 * relies on that order: it creates the figures once and later refreshes them by index, without
 * touching their labels.
 */
#include "arena/ArenaColumnMetrics.h"

#include "models/Format.h"

using namespace Qt::StringLiterals;

namespace parlane {

namespace {

// Amounts below one cent are written with four decimals.
constexpr qint64 smallCostDecimals = 4;

// Only tokens and cost can have an estimate, each on its own: a missing one keeps its dash and
// blank source. The output is not known yet, hence the "…" after the arrow.
QList<ArenaColumnMetrics::Figure> estimateFigures(const ArenaColumn& column) {
    const QString& blank = ArenaColumnMetrics::blank;
    ArenaColumnMetrics::Figure tokens{u"Jetons"_s, u"—"_s, blank, {}};
    ArenaColumnMetrics::Figure cost{u"Coût"_s, u"—"_s, blank, {}};
    if (column.estimate && column.estimate->inputTokens) {
        tokens.value = u"≈ "_s + Format::tokens(column.estimate->inputTokens) + u" → …"_s;
        tokens.source = u"estimé"_s;
    }
    if (column.estimate && column.estimate->inputCostUsd) {
        cost.value = u"≈ "_s + Format::cost(column.estimate->inputCostUsd, smallCostDecimals);
        cost.source = u"estimé · entrée"_s;
    }
    return {{u"1er jeton"_s, u"—"_s, blank, {}}, {u"Durée"_s, u"—"_s, blank, {}}, tokens, cost};
}

ArenaColumnMetrics::Figure measuredTokens(const ArenaColumn& column) {
    ArenaColumnMetrics::Figure figure{
        u"Jetons"_s, Format::tokens(column.inputTokens) + u" → "_s + Format::tokens(column.outputTokens),
        ArenaColumnMetrics::blank, u"Jetons en entrée → en sortie, rapportés par le fournisseur"_s};
    // An absent count and a count of 0 are treated alike: no reasoning is mentioned.
    if (column.reasoningTokens && *column.reasoningTokens >= 1) {
        const QString reasoning = Format::tokens(column.reasoningTokens);
        figure.source = u"réflexion "_s + reasoning;
        figure.toolTip += u" ; dont "_s + reasoning + u" jetons de raisonnement"_s;
    }
    return figure;
}

// The local case comes first, so a local column shows "0 $" whatever costUsd holds.
ArenaColumnMetrics::Figure measuredCost(const ArenaColumn& column) {
    if (ArenaColumnMetrics::isLocal(column)) {
        return {u"Coût"_s, u"0 $"_s, u"local"_s,
                u"Inférence locale Orchane AI : aucune facturation à la requête"_s};
    }
    // Without the flag, the cost counts as an estimate.
    const bool exact = column.exactCost.value_or(false);
    ArenaColumnMetrics::Figure figure{
        u"Coût"_s, Format::cost(column.costUsd, smallCostDecimals), ArenaColumnMetrics::blank,
        exact ? u"Montant facturé, rapporté par le fournisseur pour cette requête"_s
              : u"Estimation : jetons mesurés × prix catalogue"_s};
    // With no cost there is nothing to qualify, so the source stays blank.
    if (column.costUsd) {
        figure.source = exact ? u"facturé"_s : u"estimé"_s;
    }
    return figure;
}

} // namespace

const QString ArenaColumnMetrics::blank = u" "_s;

bool ArenaColumnMetrics::isLocal(const ArenaColumn& column) {
    return (column.route && *column.route == u"local"_s) || column.modelId.startsWith(u"local:"_s);
}

ArenaColumnMetrics ArenaColumnMetrics::of(const ArenaColumn& column) {
    ArenaColumnMetrics metrics;
    if (!column.done) {
        metrics.figures = estimateFigures(column);
        // An empty basis is dropped too, so the view hides the line instead of keeping an empty
        // one.
        if (column.estimate && column.estimate->basis && !column.estimate->basis->isEmpty()) {
            metrics.basis = column.estimate->basis;
        }
        return metrics;
    }
    metrics.figures = {{u"1er jeton"_s, Format::duration(column.ttftMs), blank, {}},
                       {u"Durée"_s, Format::duration(column.latencyMs), blank, {}},
                       measuredTokens(column),
                       measuredCost(column)};
    return metrics;
}

} // namespace parlane
