#pragma once
// The spending limits editor: a popup with the daily and monthly limits (amounts in dollars, written
// and read the fr_CA way with up to two decimals) and the alert threshold (a slider of 10 to 100 by
// fives). It checks nothing itself (the save clamps): a limit field keeps its last finite number when
// its text does not read as one, and the threshold keeps the stored value, even one the slider cannot
// show (83, 5), until the slider is moved. "Enregistrer" or Return asks for a save; clicking outside
// or Escape closes the popup. Each opening builds a new editor from the report's limits.
#include "models/UsageReport.h"

#include <QFrame>
#include <QString>

class QLineEdit;
class QPushButton;
class QSlider;

namespace parlane {

class AlertThresholdSlider;
class SpendingLimitField;

class BudgetEditor : public QFrame {
    Q_OBJECT

public:
    static constexpr int fieldWidth = 90;
    static constexpr int sliderWidth = 150;
    static constexpr int valueWidth = 44;

    explicit BudgetEditor(const UsageReport::Spending::Limits& limits, QWidget* parent = nullptr);

    // Shows the editor as a popup under `anchor` (above it when there is no room below), centred on it.
    void popupAt(const QWidget* anchor);

    double daily() const;
    double monthly() const;
    double alert() const;
    // While saving, the button reads "Enregistrement…" and cannot be pressed, and Return does nothing.
    void setSaving(bool saving);
    bool saving() const { return m_saving; }

    // "83 %"; "— %" for a threshold the texts cannot write.
    QString alertLabel() const;

    QLineEdit* dailyField() const;
    QLineEdit* monthlyField() const;
    QSlider* alertSlider() const;
    QPushButton* saveButton() const { return m_save; }

signals:
    void saveRequested(double daily, double monthly, double alert);
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void requestSave();

    bool m_saving = false;
    SpendingLimitField* m_dailyField = nullptr;
    SpendingLimitField* m_monthlyField = nullptr;
    AlertThresholdSlider* m_alert = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace parlane
