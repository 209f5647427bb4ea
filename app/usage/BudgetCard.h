#pragma once
// The budget card's content: "Budget" with the button that opens the limits editor, today's and this
// month's spending gauges side by side, and the note on where the limits live.
#include "models/UsageReport.h"

#include <QWidget>

class QPushButton;

namespace parlane {

class SpendingGauge;

class BudgetCard : public QWidget {
    Q_OBJECT

public:
    explicit BudgetCard(const UsageReport::Spending& spending, QWidget* parent = nullptr);

    // "Modifier les limites…", the editor's anchor.
    QPushButton* editButton() const { return m_edit; }
    SpendingGauge* todayGauge() const { return m_today; }
    SpendingGauge* monthGauge() const { return m_month; }

signals:
    void editRequested();

private:
    QPushButton* m_edit;
    SpendingGauge* m_today;
    SpendingGauge* m_month;
};

} // namespace parlane
