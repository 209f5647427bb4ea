#pragma once
// The spending card: "Dépense dans le temps" with the chart of the period's days (or a line saying
// there was no spending), then, when the report has whole months, the first six of them as figures
// with a caption saying they do not depend on the period.
#include "models/UsageReport.h"

#include <QDateTime>
#include <QWidget>

namespace parlane {

class SpendingChart;

class SpendingCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int shownMonths = 6;
    static constexpr int monthMaximumWidth = 170;

    explicit SpendingCard(const UsageReport& report, QWidget* parent = nullptr);

    // Null when the report has no daily rows.
    SpendingChart* chart() const { return m_chart; }

    // "novembre 2026": the month in fr_CA, in UTC.
    static QString monthLabel(const QDateTime& month);

private:
    SpendingChart* m_chart = nullptr;
};

} // namespace parlane
