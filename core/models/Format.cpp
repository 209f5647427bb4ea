#include "models/Format.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace parlane::Format {
namespace {

const QString kEmDash = QStringLiteral("\u2014");

// Fixed-point text of `value` with `decimals` decimals, as "%.Nf" writes it in the C locale:
// std::to_chars never reads the process locale, which the application sets to French.
QString fixed(double value, int decimals) {
    char buffer[400];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error != std::errc()) {
        return QString();
    }
    return QString::fromLatin1(buffer, end - buffer);
}

} // namespace

QString decimal(double value, int decimals) {
    return fixed(value, std::clamp(decimals, 0, 20));
}

QString tokens(std::optional<qint64> count) {
    if (!count) {
        return kEmDash;
    }
    const qint64 n = *count;
    if (n < 1000) {
        return QString::number(n);
    }
    if (n <= 9999) {
        return fixed(double(n) / 1000, 1) + u'k';
    }
    if (n <= 999999) {
        return QString::number(n / 1000) + u'k';
    }
    return fixed(double(n) / 1000000, 1) + u'M';
}

QString cost(std::optional<double> amountUsd, qint64 smallDecimals) {
    if (!amountUsd) {
        return kEmDash;
    }
    const double amount = *amountUsd;
    if (amount == 0) {
        return QStringLiteral("0 $");
    }
    if (amount < 0.01) {
        // A precision outside printf's sensible range would only come from a caller's mistake.
        const int decimals = int(std::clamp<qint64>(smallDecimals, 0, 20));
        return fixed(amount, decimals) + QStringLiteral(" $");
    }
    return fixed(amount, 2) + QStringLiteral(" $");
}

QString duration(std::optional<qint64> milliseconds) {
    if (!milliseconds) {
        return kEmDash;
    }
    if (*milliseconds < 1000) {
        return QString::number(*milliseconds) + QStringLiteral(" ms");
    }
    return fixed(double(*milliseconds) / 1000, 1) + QStringLiteral(" s");
}

QString bytes(std::optional<qint64> size) {
    if (!size) {
        return QString();
    }
    const qint64 b = *size;
    constexpr qint64 kilo = 1024;
    constexpr qint64 mega = 1024 * 1024;
    if (b < kilo) {
        return QString::number(b) + QStringLiteral(" o");
    }
    if (b < mega) {
        return QString::number(qint64(std::round(double(b) / kilo))) + QStringLiteral(" Ko");
    }
    if (b < 10 * mega) {
        return fixed(double(b) / mega, 1) + QStringLiteral(" Mo");
    }
    return fixed(double(b) / mega, 0) + QStringLiteral(" Mo");
}

// Each step rounds to the nearest integer, halves away from zero (std::round), from the value
// already rounded by the step before.
QString relative(const QDateTime& date, const QDateTime& now) {
    const double elapsedSeconds = double(date.msecsTo(now)) / 1000;
    const double minutes = std::round(elapsedSeconds / 60);
    if (minutes < 1) {
        return QStringLiteral("à l'instant");
    }
    if (minutes <= 59) {
        return QString::number(qint64(minutes)) + QStringLiteral(" min");
    }
    const double hours = std::round(minutes / 60);
    if (hours <= 23) {
        return QString::number(qint64(hours)) + QStringLiteral(" h");
    }
    const double days = std::round(hours / 24);
    if (days <= 6) {
        return QString::number(qint64(days)) + QStringLiteral(" j");
    }
    // The day as the user's calendar shows it, with fr_CA's abbreviated month name.
    return QLocale(QLocale::French, QLocale::Canada)
        .toString(date.toLocalTime().date(), QStringLiteral("d MMM"));
}

} // namespace parlane::Format
