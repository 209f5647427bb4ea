#pragma once
// The billing-basis card: how much of the period's cost the providers billed exactly and how much is
// an estimate, as two figures, a bar split between the two with its legend, the server's note, and the
// providers that reported billed amounts. Without a cost basis it says the server cannot tell them
// apart yet.
#include "models/UsageReport.h"

#include <QWidget>

#include <optional>

namespace parlane {

class SourcedFigure;

class BillingBasisCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 10;
    static constexpr int barSpacing = 2;
    static constexpr qreal minimumExact = 4;

    explicit BillingBasisCard(const UsageReport& report, QWidget* parent = nullptr);

    QList<SourcedFigure*> figures() const { return m_figures; }

    // ---- the rules, pure ----
    // The figures' source lines: each amount's share of the two ("90 % de la période"), or blank lines
    // when their sum is not above 0.
    static std::pair<QString, QString> shareTexts(const UsageReport::CostBasis& basis);
    // The bar in `width`: the billed part's width (absent when nothing was billed exactly), then the
    // estimated part's, which takes what is left.
    struct Bar {
        std::optional<qreal> exact;
        qreal estimated = 0;
        bool operator==(const Bar&) const = default;
    };
    static Bar bar(const UsageReport::CostBasis& basis, qreal width);
    // "Facturé 1.2000 $, estimé 0.3500 $".
    static QString barAccessibleText(const UsageReport::CostBasis& basis);
    // "Montants facturés rapportés par : Anthropic (1.200 $), OpenAI (0.300 $)."; absent when no route
    // reported a billed amount.
    static std::optional<QString> reportingText(const QList<UsageReport::ByRoute>& routes);

private:
    QList<SourcedFigure*> m_figures;
};

} // namespace parlane
