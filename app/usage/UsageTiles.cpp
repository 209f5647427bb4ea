/*
 * Turns one usage report into a row of summary tiles. The constructor asks the pure function tiles
 * for the texts, in display order, then wraps one widget per entry in a card and lays the cards
 * out in a single grid row. The report is read only during construction and not kept, so showing
 * other figures takes a new widget.
 */
#include "usage/UsageTiles.h"

#include "design/CardFrame.h"
#include "design/LocaleFormat.h"
#include "models/Format.h"

#include <QGridLayout>

using namespace Qt::StringLiterals;

namespace parlane {

UsageTiles::UsageTiles(const UsageReport& report, QWidget* parent)
    : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(spacing);
    grid->setVerticalSpacing(spacing);
    const QList<UsageTile::Content> contents = tiles(report);
    // The list index is also the grid column and the position in m_tiles, so the order of the
    // appends in tiles decides all three.
    for (int c = 0; c < contents.size(); ++c) {
        auto* tile = new UsageTile(contents[c]);
        m_tiles.append(tile);
        grid->addWidget(new CardFrame(tile, 12), 0, c);
        grid->setColumnStretch(c, 1);
        grid->setColumnMinimumWidth(c, columnMinimumWidth);
    }
}

QString UsageTiles::costBasisLabel(const UsageReport& report) {
    const std::optional<UsageReport::CostBasis>& basis = report.costBasis;
    // This test comes first, so a basis with both amounts at 0 reads "estimé", as does a report
    // with no basis.
    if (!basis || !(basis->exact > 0)) {
        return u"estimé"_s;
    }
    if (!(basis->estimated > 0)) {
        return u"facturé"_s;
    }
    return Format::cost(basis->exact, 3) + u" facturé · "_s + Format::cost(basis->estimated, 3) +
           u" estimé"_s;
}

QList<UsageTile::Content> UsageTiles::tiles(const UsageReport& report) {
    const UsageReport::Totals& totals = report.totals;
    const auto part = [](const QString& before, qint64 count,
                         const QString& after) -> std::optional<QString> {
        // A count of 0 gives no detail text at all, rather than a phrase announcing zero tokens.
        if (count < 1) {
            return std::nullopt;
        }
        return before + Format::tokens(count) + after;
    };
    QList<UsageTile::Content> tiles;
    tiles.append({u"Coût de la période"_s, Format::cost(totals.cost, 3), costBasisLabel(report)});
    // Only a period with errors passes explicit colours, the second being the danger role; the
    // other branch leaves them at the defaults of Content.
    if (totals.errors >= 1) {
        tiles.append({u"Requêtes"_s, formatPanelInteger(totals.requests),
                      QString::number(totals.errors) + u" en erreur"_s, ColorRole::text, ColorRole::danger});
    } else {
        tiles.append({u"Requêtes"_s, formatPanelInteger(totals.requests), u"aucune erreur"_s});
    }
    tiles.append({u"Jetons en entrée"_s, Format::tokens(totals.inputTokens),
                  part(u"dont "_s, totals.cachedTokens, u" lus en cache"_s)});
    tiles.append({u"Jetons en sortie"_s, Format::tokens(totals.outputTokens),
                  part(u"dont "_s, totals.reasoningTokens, u" de raisonnement"_s)});
    tiles.append({u"Latence moyenne"_s, Format::duration(totals.avgLatency),
                  totals.avgTtft ? std::optional(u"1er jeton : "_s + Format::duration(totals.avgTtft))
                                 : std::nullopt});
    return tiles;
}

} // namespace parlane
