#include "usage/SpendingLimitField.h"

#include "design/FormControls.h"
#include "usage/UsageViewModel.h"

#include <QLocale>

#include <cmath>

namespace parlane {

namespace {

QLocale fieldLocale() {
    QLocale locale = usageLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

SpendingLimitField::SpendingLimitField(double initial, int width, QWidget* parent)
    : QLineEdit(parent) {
    FormControls::styleField(this);
    setFixedWidth(width);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValue(initial);
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (const std::optional<double> read = parseAmount(text)) {
            m_value = *read;
        }
    });
    // Leaving the field shows what it holds: a text that did not read falls back to the last number.
    connect(this, &QLineEdit::editingFinished, this, [this] { setValue(value()); });
}

double SpendingLimitField::value() const {
    if (text() == m_shown) {
        return m_value;
    }
    return parseAmount(text()).value_or(m_value);
}

void SpendingLimitField::setValue(double value) {
    m_value = value;
    m_shown = amountText(value);
    setText(m_shown);
}

std::optional<double> SpendingLimitField::parseAmount(const QString& text) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    double value = fieldLocale().toDouble(trimmed, &ok);
    if (!ok) {
        value = QLocale::c().toDouble(trimmed, &ok);
    }
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    // Two decimals at most, as the field shows them; amounts too large for cents stay as they are.
    return std::abs(value) < 1e15 ? std::round(value * 100) / 100 : value;
}

QString SpendingLimitField::amountText(double value) {
    QString text = fieldLocale().toString(value, 'f', 2);
    const QString point = fieldLocale().decimalPoint();
    if (text.contains(point)) {
        while (text.endsWith(u'0')) {
            text.chop(1);
        }
        if (text.endsWith(point)) {
            text.chop(point.size());
        }
    }
    return text;
}

} // namespace parlane
