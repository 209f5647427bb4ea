/*
 * Lays out one report's billed and estimated costs as a column of widgets, built once in the
 * constructor. Without a cost basis the column ends after an explanation. Otherwise the same
 * CostBasis feeds the figures, through shareTexts(), and the bar, through bar() and
 * barAccessibleText(), while reportingText() reads the routes. These static methods hold the
 * arithmetic, apart from the widgets.
 */
#include "usage/BillingBasisCard.h"

#include "design/DesignTokens.h"
#include "design/SourcedFigure.h"
#include "design/TokenLabel.h"
#include "models/Format.h"
#include "models/Provider.h"
#include "usage/LegendSwatch.h"
#include "usage/RoutesCard.h"
#include "usage/UsageParts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlane {

namespace {

// Used by both the bar and the legend, so the swatch matches the part it explains.
constexpr qreal estimatedOpacity = 0.24;

// The bar split between the billed and the estimated parts.
class BasisBar : public QWidget {
public:
    explicit BasisBar(const UsageReport::CostBasis& basis)
        : m_basis(basis) {
        setObjectName(u"usage-basis-bar"_s);
        setFixedHeight(BillingBasisCard::barHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(BillingBasisCard::barAccessibleText(basis));
        // Colours are read while painting, so a repaint is enough to follow a change of tokens.
        connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const DesignTokens& tokens = DesignTokens::shared();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Worked out at each paint from the current width, so the split follows a resize.
        const BillingBasisCard::Bar shape = BillingBasisCard::bar(m_basis, width());
        // Stays 0 when nothing was billed exactly, and the estimated part then starts at the left
        // edge without a gap.
        qreal x = 0;
        if (shape.exact) {
            painter.setBrush(tokens.color(ColorRole::accent));
            painter.drawRoundedRect(QRectF(0, 0, *shape.exact, height()), 3, 3);
            x = *shape.exact + BillingBasisCard::barSpacing;
        }
        QColor estimated = tokens.color(ColorRole::accent);
        estimated.setAlphaF(float(estimatedOpacity));
        painter.setBrush(estimated);
        painter.drawRoundedRect(QRectF(x, 0, shape.estimated, height()), 3, 3);
    }

private:
    UsageReport::CostBasis m_basis;
};

} // namespace

BillingBasisCard::BillingBasisCard(const UsageReport& report, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(UsageParts::cardTitle(u"Facturé ou estimé"_s));
    if (!report.costBasis) {
        column->addWidget(UsageParts::text(
            u"Le serveur ne distingue pas encore les montants facturés des estimations : tous les coûts "
            "affichés sont des estimations (jetons × prix connus)."_s,
            FontRole::body, ColorRole::muted, true));
        column->addStretch();
        // On this path figures() stays empty.
        return;
    }
    const UsageReport::CostBasis& basis = *report.costBasis;
    const auto [exactShare, estimatedShare] = shareTexts(basis);
    auto* figures = new QHBoxLayout;
    figures->setSpacing(20);
    m_figures.append(new SourcedFigure(u"Facturé (exact)"_s, Format::cost(basis.exact, 3), exactShare));
    m_figures.append(new SourcedFigure(u"Estimé"_s, Format::cost(basis.estimated, 3), estimatedShare));
    // The figures are created without a parent; adding the layout to the column gives them to the
    // card. m_figures only points to them.
    for (SourcedFigure* figure : std::as_const(m_figures)) {
        figures->addWidget(figure, 0, Qt::AlignTop);
    }
    column->addLayout(figures);
    column->addWidget(new BasisBar(basis));

    auto* legend = new QHBoxLayout;
    legend->setSpacing(16);
    legend->addWidget(new LegendSwatch(ColorRole::accent, 1, u"Facturé (exact)"_s));
    legend->addWidget(new LegendSwatch(ColorRole::accent, estimatedOpacity, u"Estimé"_s));
    legend->addStretch();
    column->addLayout(legend);

    // An empty note is treated like an absent one, so no blank line is added.
    if (basis.note && !basis.note->isEmpty()) {
        TokenLabel* note = UsageParts::text(*basis.note, FontRole::label, ColorRole::text2, true);
        note->setObjectName(u"usage-basis-note"_s);
        note->setSelectable(true);
        column->addWidget(note);
    }
    if (const std::optional<QString> reporting = reportingText(report.byRoute)) {
        column->addWidget(UsageParts::text(*reporting, FontRole::label, ColorRole::muted, true));
    }
    column->addStretch();
}

// Amounts of 1.8 and 0.2 give shares of 90 and 10. Writing the test as !(total > 0) also catches a
// NaN sum, and it keeps the divisions below from dividing by zero.
std::pair<QString, QString> BillingBasisCard::shareTexts(const UsageReport::CostBasis& basis) {
    const double total = basis.exact + basis.estimated;
    if (!(total > 0)) {
        return {u" "_s, u" "_s};
    }
    return {periodShareText(basis.exact / total * 100), periodShareText(basis.estimated / total * 100)};
}

// In a width of 200, 1.2 billed and 0.4 estimated give 150 and, after the gap of 2, 48. A billed
// 0.01 out of 10 would be 0.2 wide and is raised to 4 so that it can be seen, leaving 194. When
// all is billed the first part takes the full width, and the outer max keeps the second at 0
// instead of -2.
BillingBasisCard::Bar BillingBasisCard::bar(const UsageReport::CostBasis& basis, qreal width) {
    const double total = basis.exact + basis.estimated;
    if (!(basis.exact > 0) || !(total > 0)) {
        // Also the answer when both amounts are 0: the bar is then drawn wholly as estimated.
        return {std::nullopt, width};
    }
    const qreal exact = std::min<qreal>(width, std::max(minimumExact, basis.exact / total * width));
    return {exact, std::max<qreal>(0, width - exact - barSpacing)};
}

// Four decimals here against three in the figures, so small amounts stay readable.
QString BillingBasisCard::barAccessibleText(const UsageReport::CostBasis& basis) {
    return u"Facturé "_s + Format::cost(basis.exact, 4) + u", estimé "_s + Format::cost(basis.estimated, 4);
}

// Routes keep their order and are not merged, so a provider with two billed routes is named twice,
// each time with that route's amount.
std::optional<QString> BillingBasisCard::reportingText(const QList<UsageReport::ByRoute>& routes) {
    QStringList reporting;
    for (const UsageReport::ByRoute& route : routes) {
        if (route.costExact > 0) {
            reporting.append(Provider::displayName(route.provider) + u" ("_s +
                             Format::cost(route.costExact, 3) + u")"_s);
        }
    }
    if (reporting.isEmpty()) {
        return std::nullopt;
    }
    return u"Montants facturés rapportés par : "_s + reporting.join(u", "_s) + u"."_s;
}

} // namespace parlane
