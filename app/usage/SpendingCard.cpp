/*
 * Stacks the spending chart, or a message when there are no daily rows, above a strip of monthly
 * totals. The two halves depend on separate lists of the report, so either can be missing without
 * affecting the other. Everything is built once in the constructor; a new report needs a new card.
 */
#include "usage/SpendingCard.h"

#include "design/LocaleFormat.h"
#include "design/SourcedFigure.h"
#include "design/TokenLabel.h"
#include "models/Format.h"
#include "usage/SpendingChart.h"
#include "usage/UsageParts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlane {

SpendingCard::SpendingCard(const UsageReport& report, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->addWidget(UsageParts::cardTitle(u"Dépense dans le temps"_s), 0, Qt::AlignBaseline);
    header->addStretch();
    header->addWidget(
        UsageParts::text(u"par jour (UTC) et par fournisseur facturé"_s, FontRole::label, ColorRole::muted),
        0, Qt::AlignBaseline);
    column->addLayout(header);

    if (report.daily.isEmpty()) {
        auto* none =
            UsageParts::text(u"Aucune dépense sur cette période."_s, FontRole::body, ColorRole::muted);
        none->setAlignment(Qt::AlignCenter);
        // Gives the centred message some height, so the card does not shrink to one line of text.
        none->setMinimumHeight(120);
        column->addWidget(none);
    } else {
        // Created without a parent; adding it to the layout makes it a child of the card.
        m_chart = new SpendingChart(report.daily);
        column->addWidget(m_chart);
    }

    if (!report.monthly.isEmpty()) {
        column->addWidget(UsageParts::divider());
        auto* strip = new QHBoxLayout;
        strip->setSpacing(24);
        // `mid` stops at the end of a shorter list, so fewer than six months are fine. The months
        // are taken in the report's order, without sorting.
        for (const UsageReport::Monthly& month : report.monthly.mid(0, shownMonths)) {
            auto* figure = new SourcedFigure(monthLabel(month.month), Format::cost(month.cost, 3));
            figure->setMaximumWidth(monthMaximumWidth);
            strip->addWidget(figure, 0, Qt::AlignTop);
        }
        strip->addStretch();
        column->addLayout(strip);
        column->addWidget(UsageParts::text(u"Mois civils complets, quelle que soit la période choisie."_s,
                                           FontRole::caption2, ColorRole::muted));
    }
}

QString SpendingCard::monthLabel(const QDateTime& month) {
    // Formatted in UTC, because a local time zone west of it would turn midnight on the first into
    // the previous month.
    return formatMonthYear(month, QTimeZone::utc());
}

} // namespace parlane
