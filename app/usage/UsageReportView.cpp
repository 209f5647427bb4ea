/*
 * Turns one usage report into a column of cards. sections() decides from the report alone which
 * sections appear and in what order; the constructor walks that list, has build() make a widget
 * for each entry, and joins two pairs of neighbours into shared rows. Clicks inside the budget and
 * conversation cards leave through this view's own signals, so its owner connects only to the
 * view. Nothing here updates a card after construction.
 */
#include "usage/UsageReportView.h"

#include "design/CardFrame.h"
#include "design/EmptyStateView.h"
#include "design/IconTable.h"
#include "design/TokenLabel.h"
#include "usage/BillingBasisCard.h"
#include "usage/BreakdownCard.h"
#include "usage/BudgetCard.h"
#include "usage/ConversationCostCard.h"
#include "usage/ModelCostCard.h"
#include "usage/RoutesCard.h"
#include "usage/SpendingCard.h"
#include "usage/UsageParts.h"
#include "usage/UsageTiles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlane {

namespace {

constexpr int sectionSpacing = 16;
constexpr int noUsageHeight = 220;

// A symbol in `muted`, redrawn with the appearance.
class Symbol : public QWidget {
public:
    Symbol(const QString& name, int size)
        : m_name(name) {
        setFixedSize(size, size);
        connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        IconTable::paint(painter, QRectF(rect()), m_name, DesignTokens::shared().color(ColorRole::muted));
    }

private:
    QString m_name;
};

// Two cards side by side, sharing the width, aligned on their tops.
QWidget* pair(QWidget* first, QWidget* second) {
    // Equal stretch gives two cards the same width. Without a second one, the first is the row's
    // only item and takes the full width. The top alignment lets a short card keep its own height
    // instead of being stretched to its neighbour's.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(sectionSpacing);
    layout->addWidget(first, 1, Qt::AlignTop);
    if (second != nullptr) {
        layout->addWidget(second, 1, Qt::AlignTop);
    }
    return row;
}

} // namespace

UsageReportView::UsageReportView(const UsageReport& report, const CatalogStore& catalog, const QDateTime& now,
                                 QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(sectionSpacing);
    const QList<Section> shown = sections(report);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const Section section = shown[i];
        // These two are built together with routes and kinds further down, so building them here
        // as well would show them twice. This relies on sections() listing them directly after
        // their partner: anywhere else they would be skipped and never placed.
        if (section == Section::basis || section == Section::projects) {
            continue; // placed beside the card before it
        }
        QWidget* widget = build(section, report, catalog, now);
        if (section == Section::routes || section == Section::kinds) {
            const Section partner = section == Section::routes ? Section::basis : Section::projects;
            // The bound is tested before the next entry is read. For a report without a projects
            // section, the entry after kinds is the note, so nothing stands beside the kinds card
            // and it fills its row.
            const bool beside = i + 1 < shown.size() && shown[i + 1] == partner;
            widget = pair(widget, beside ? build(partner, report, catalog, now) : nullptr);
        }
        column->addWidget(widget);
    }
}

QList<UsageReportView::Section> UsageReportView::sections(const UsageReport& report) {
    QList<Section> shown{Section::budget};
    if (report.totals.requests == 0) {
        shown.append(Section::noUsage);
    } else {
        // The constructor pairs neighbours in this list, so basis has to stay right behind routes,
        // as projects has to stay right behind kinds below.
        shown.append({Section::tiles, Section::spending, Section::routes, Section::basis, Section::models});
        if (!report.byConversation.isEmpty()) {
            shown.append(Section::conversations);
        }
        shown.append(Section::kinds);
        if (BreakdownCard::showsProjects(report.byProject)) {
            shown.append(Section::projects);
        }
    }
    shown.append(Section::note);
    return shown;
}

QString UsageReportView::noteText(const UsageReport& report) {
    // An empty note says nothing: the default text stands in for it, as for no note.
    if (report.costBasis && report.costBasis->note && !report.costBasis->note->isEmpty()) {
        return *report.costBasis->note;
    }
    return u"Les montants sont des estimations locales, calculées à partir des jetons mesurés et des prix "
           u"connus. "
           "La facturation réelle des fournisseurs peut différer."_s;
}

QWidget* UsageReportView::build(Section section, const UsageReport& report, const CatalogStore& catalog,
                                const QDateTime& now) {
    switch (section) {
    case Section::budget: {
        // The card is kept in a member because the limits editor opens at its button. sections()
        // lists the budget unconditionally, so budgetCard() is set once the constructor is done.
        m_budget = new BudgetCard(report.spending);
        connect(m_budget, &BudgetCard::editRequested, this, &UsageReportView::editBudgetRequested);
        return UsageParts::card(m_budget);
    }
    case Section::tiles:
        return new UsageTiles(report);
    case Section::spending:
        return UsageParts::card(new SpendingCard(report));
    case Section::routes:
        return UsageParts::card(new RoutesCard(report.byRoute));
    case Section::basis:
        return UsageParts::card(new BillingBasisCard(report));
    case Section::models:
        return UsageParts::card(new ModelCostCard(report.byModel, catalog));
    case Section::conversations: {
        auto* card = new ConversationCostCard(report.byConversation, now);
        // One signal is connected straight to the other, so the conversation's id passes through
        // unchanged.
        connect(card, &ConversationCostCard::openRequested, this,
                &UsageReportView::openConversationRequested);
        return UsageParts::card(card);
    }
    case Section::kinds:
        return UsageParts::card(
            new BreakdownCard(u"Par type d'usage"_s, BreakdownCard::kindItems(report.byKind)));
    case Section::projects:
        return UsageParts::card(
            new BreakdownCard(u"Par projet"_s, BreakdownCard::projectItems(report.byProject)));
    case Section::noUsage: {
        auto* empty =
            new EmptyStateView(u"chart.bar.xaxis"_s, u"Aucune utilisation sur cette période"_s,
                               u"Change la période ou le fournisseur pour voir d'autres données."_s);
        empty->setMinimumHeight(noUsageHeight);
        return empty;
    }
    case Section::note: {
        auto* row = new QWidget;
        row->setObjectName(u"usage-note"_s);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        layout->addWidget(new Symbol(u"info.circle"_s, 13), 0, Qt::AlignTop);
        // The wrapping text takes all the width the fixed 13-pixel symbol leaves, and the symbol
        // stays level with its first line.
        layout->addWidget(UsageParts::text(noteText(report), FontRole::label, ColorRole::muted, true), 1);
        return row;
    }
    }
    // The cases above all return, so only a value outside the enum gets here; it yields an empty
    // widget, so that the caller still has something to add to its layout.
    return new QWidget;
}

} // namespace parlane
