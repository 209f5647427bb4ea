/*
 * Builds the budget card once, in its constructor, from one snapshot of the spending. Nothing here
 * updates the gauges afterwards, so new figures or limits need a new card. The card neither opens
 * the editor nor saves: a click on the button leaves as editRequested, and editButton gives the
 * receiver the widget to anchor a popup on.
 */
#include "usage/BudgetCard.h"

#include "design/FormControls.h"
#include "design/TokenLabel.h"
#include "usage/SpendingGauge.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlane {

namespace {

constexpr int smallButtonHeight = 26;

} // namespace

BudgetCard::BudgetCard(const UsageReport::Spending& spending, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* title = new TokenLabel(ColorRole::text, DesignTokens::font(FontRole::headline));
    title->setPlainText(u"Budget"_s);
    header->addWidget(title);
    header->addStretch();
    m_edit = new QPushButton(u"Modifier les limites…"_s);
    m_edit->setObjectName(u"usage-edit-budget"_s);
    FormControls::styleSecondaryButton(m_edit, smallButtonHeight);
    m_edit->setCursor(Qt::PointingHandCursor);
    connect(m_edit, &QPushButton::clicked, this, &BudgetCard::editRequested);
    header->addWidget(m_edit);
    column->addLayout(header);

    auto* gauges = new QHBoxLayout;
    gauges->setSpacing(24);
    // Both gauges take the same alert percentage, each against its own limit.
    const UsageReport::Spending::Limits& limits = spending.limits;
    m_today =
        new SpendingGauge(u"Aujourd'hui"_s, spending.today, limits.dailyLimitUsd, limits.alertAtPercent);
    m_month = new SpendingGauge(u"Ce mois"_s, spending.month, limits.monthlyLimitUsd, limits.alertAtPercent);
    // Equal stretch gives the two gauges the same share of the width, and the top alignment keeps
    // them level if one is taller.
    gauges->addWidget(m_today, 1, Qt::AlignTop);
    gauges->addWidget(m_month, 1, Qt::AlignTop);
    column->addLayout(gauges);

    auto* note = new TokenLabel(ColorRole::muted, DesignTokens::font(FontRole::label));
    // Wrapping lets this long sentence follow the card's width instead of setting its minimum.
    note->setWordWrap(true);
    note->setPlainText(
        u"Limites enregistrées sur le serveur, communes au web et aux apps. Une limite atteinte "
        "refuse les nouvelles requêtes ; le trait marque le seuil d'alerte."_s);
    column->addWidget(note);
}

} // namespace parlane
