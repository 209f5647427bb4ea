#pragma once
// A spending limit typed in dollars, written and read the fr_CA way with up to two decimals (a point
// reads too, blanks around the text are ignored). The field holds the last finite number its text read
// as: a text that is no finite number (emptied, "abc", "inf") leaves the limit as it was, and leaving
// the field shows the limit again. A value set from outside is kept exactly, whatever the field rounds
// it to for display, until the owner types. The field checks no range: callers decide what a negative
// limit means.
#include <QLineEdit>
#include <QString>

#include <optional>

namespace parlane {

class SpendingLimitField : public QLineEdit {
    Q_OBJECT

public:
    SpendingLimitField(double initial, int width, QWidget* parent = nullptr);

    // The limit: what the text reads as now, else the last number it read as (or was given).
    double value() const;
    // Shows `value` without any edit.
    void setValue(double value);

    // An amount as the field reads it: the fr_CA form ("12,5") or a point ("12.5"), blanks around it
    // ignored, rounded to two decimals; absent when it is not a finite number.
    static std::optional<double> parseAmount(const QString& text);
    // An amount as the field shows it: fr_CA, no grouping, no trailing zero decimals ("12,5", "5").
    static QString amountText(double value);

private:
    double m_value = 0;
    QString m_shown; // the text setValue() wrote, which stands for m_value exactly
};

} // namespace parlane
