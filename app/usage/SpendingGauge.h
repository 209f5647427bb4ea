#pragma once
// One spending gauge of the budget card: the title and what was spent (over the limit, when there is
// one), a bar filling toward the limit with a mark at the alert threshold, and a status line. A limit
// of 0 or less is no limit: the bar stays empty. One element for assistive technologies.
#include "design/DesignTokens.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace parlane {

class SpendingGauge : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 8;
    static constexpr int markHeight = 14;
    static constexpr qreal markWidth = 1.5;
    static constexpr qreal minimumFill = 4;
    static constexpr int spacing = 6;

    SpendingGauge(const QString& title, double spent, double limit, double alertAtPercent,
                  QWidget* parent = nullptr);

    // ---- the rules, pure ----
    // The alert threshold as a share of the limit, 0 to 1 (a value that is not a number: 1).
    static double threshold(double alertAtPercent);
    // `accent` without a limit or below the threshold, `warn` from the threshold, `danger` at the limit.
    static ColorRole color(double spent, double limit, double alertAtPercent);
    static QString statusText(double spent, double limit, double alertAtPercent);
    // The stored alert percentage as the texts show it: truncated toward zero, "—" when it is not a
    // finite number within the 64-bit integer range.
    static QString alertText(double alertAtPercent);
    // The bar in a track `width` wide: the fill's width, and the left edge of the alert mark (absent
    // without a limit).
    struct Bar {
        qreal fill = 0;
        std::optional<qreal> markLeft;
        bool operator==(const Bar&) const = default;
    };
    static Bar bar(double spent, double limit, double alertAtPercent, qreal width);
    // "Ce mois : 30.00 $ sur 40.00 $. Seuil d'alerte (70 %) dépassé".
    static QString accessibleText(const QString& title, double spent, double limit, double alertAtPercent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    double m_spent;
    double m_limit;
    double m_alert;
};

} // namespace parlane
