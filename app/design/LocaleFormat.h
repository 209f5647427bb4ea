#pragma once
// Figures and dates written as the fr_CA locale writes them, through ICU (Qt's own locale data rounds,
// groups and abbreviates differently). The side panels and the model catalogue screens format their
// counts, decimals, percentages and dates here. Main thread only: the formatters are built on first
// use and kept.
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace parlane {

// An integer with the locale's grouping: 1234567 gives "1 234 567" (no-break spaces).
QString formatPanelInteger(qint64 value);

// A percentage given on a 0–100 scale: one fraction digit below 10, none from 10 up ("9,5 %",
// "85 %", "-3,0 %"); "—" when absent or not a finite number.
QString formatPanelPercent(std::optional<double> percent);

// Hour, minute and second in the locale's own order and words ("06 h 13 min 20 s").
QString formatPanelTime(const QDateTime& date, const QTimeZone& zone = QTimeZone::systemTimeZone());
// Day, abbreviated month, hour and minute ("10 juin, 06 h 13").
QString formatPanelDateTime(const QDateTime& date, const QTimeZone& zone = QTimeZone::systemTimeZone());
// Day, abbreviated month and year ("10 juin 2024").
QString formatPanelDay(const QDateTime& date, const QTimeZone& zone = QTimeZone::systemTimeZone());

// A decimal with at most `maxFractionDigits` fraction digits, none for a whole value (one equal to
// its nearest integer): surplus digits rounded half to even, trailing zeros dropped, thousands
// grouped ("2,2" for 2.25 with one digit, "1 234,5", "3"). A value ICU cannot write reads as its
// shortest plain form with a point.
QString formatDecimal(double value, int maxFractionDigits);

// A decimal with at most `maxSignificantDigits` significant digits (0.000001234 with 3 gives
// "0,00000123"), for amounts too small for a fixed number of fraction digits. A value ICU cannot
// write reads as its shortest plain form with a point.
QString formatSignificant(double value, int maxSignificantDigits);
// Day, abbreviated month, year, hour and minute, in the locale's order ("10 juin 2024, 06 h 13").
QString formatDateTime(const QDateTime& date, const QTimeZone& zone = QTimeZone::systemTimeZone());
// Day, full month, year, hour and minute ("1 mai 2024 à 14 h 30"), as exports date themselves.
QString formatLongDateTime(const QDateTime& date, const QTimeZone& zone = QTimeZone::systemTimeZone());
// The same as formatPanelDay, under the name the catalogue's screens use ("10 juin 2024").
QString formatDate(const QDateTime& date, const QTimeZone& zone = QTimeZone::systemTimeZone());
// Day and abbreviated month ("17 sept.").
QString formatDayMonth(const QDateTime& date, const QTimeZone& zone);
// Wide month and year ("novembre 2026").
QString formatMonthYear(const QDateTime& date, const QTimeZone& zone);

// "1 message" for one; otherwise the grouped count followed by " messages" ("0 messages").
QString messageCountText(qint64 count);

} // namespace parlane
