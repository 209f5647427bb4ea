#pragma once
// Format: the short French display texts of counts, costs, durations, sizes and relative dates.
// Numbers are written with a full stop and no grouping whatever the process locale; only the
// relative date falls back to an fr_CA day and abbreviated month.
#include <QDateTime>
#include <QString>

#include <optional>

namespace parlane::Format {

// `value` with `decimals` decimals (0 to 20), as "%.Nf" writes it in the C locale: "1.50", "20".
QString decimal(double value, int decimals);

// "—" when absent; below 1000 the count; then "1.0k"…"10.0k", "10k"…"999k" (truncated), "1.0M".
QString tokens(std::optional<qint64> count);

// "—" when absent; "0 $" for zero; below one cent (negatives included) with `smallDecimals`
// decimals; otherwise two decimals. Each screen picks `smallDecimals` (the message cost line: 4).
QString cost(std::optional<double> amountUsd, qint64 smallDecimals);

// "—" when absent; "999 ms" below a second; otherwise seconds with one decimal ("61.0 s").
QString duration(std::optional<qint64> milliseconds);

// The empty text when absent; "o" below 1024, then "Ko" rounded, "Mo" with one decimal below
// 10 Mo and none above (1 Ko = 1024 bytes).
QString bytes(std::optional<qint64> size);

// "à l'instant", "N min", "N h", "N j" up to six days, then the day and abbreviated month in
// fr_CA ("7 mars"). A date in the future reads "à l'instant". Callers pass the current time as `now`.
QString relative(const QDateTime& date, const QDateTime& now);

} // namespace parlane::Format
