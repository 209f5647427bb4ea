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

#include <optional>

class QLineEdit;
class QPushButton;
class QSlider;

namespace parlane {

class BudgetEditor : public QFrame {
    Q_OBJECT

public:
    static constexpr int fieldWidth = 90;
    static constexpr int sliderWidth = 150;
    static constexpr int valueWidth = 44;

    explicit BudgetEditor(const UsageReport::Spending::Limits& limits, QWidget* parent = nullptr);

    // Shows the editor as a popup under `anchor` (above it when there is no room below), centred on it.
    void popupAt(const QWidget* anchor);

    double daily() const { return m_daily; }
    double monthly() const { return m_monthly; }
    double alert() const { return m_alert; }
    // While saving, the button reads "Enregistrement…" and cannot be pressed, and Return does nothing.
    void setSaving(bool saving);
    bool saving() const { return m_saving; }

    // "83 %"; "— %" for a threshold the texts cannot write.
    QString alertLabel() const;

    // An amount as the field reads it: the fr_CA form ("12,5") or a point ("12.5"), blanks around it
    // ignored, rounded to two decimals; absent when it is not a finite number.
    static std::optional<double> parseAmount(const QString& text);
    // An amount as the field shows it: fr_CA, no grouping, no trailing zero decimals ("12,5", "5").
    static QString amountText(double value);

    QLineEdit* dailyField() const { return m_dailyField; }
    QLineEdit* monthlyField() const { return m_monthlyField; }
    QSlider* alertSlider() const { return m_slider; }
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
    QLineEdit* limitField(double value, double* target);

    double m_daily;
    double m_monthly;
    double m_alert;
    bool m_saving = false;
    QLineEdit* m_dailyField = nullptr;
    QLineEdit* m_monthlyField = nullptr;
    QSlider* m_slider = nullptr;
    QWidget* m_alertValue = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace parlane
