/*
 * Converts settings between typed values and the text that a subclass stores through `writeText`,
 * `removeKey` and `text`. Typed reads go through `effectiveText`, which takes the stored text or
 * else the registered default rendered by `settingsText`, so both pass through the same parsing.
 * Writes hand the text to the subclass first and emit `changed` afterwards, so a directly
 * connected slot that reads the key back gets the new state.
 */
#include "shell/SettingsStore.h"

#include "models/NumericText.h"

#include <cmath>

namespace parlane {

QString settingsText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // numberText writes finite values only; a non-finite one reads back as 0.0 anyway.
        return std::isfinite(number) ? numberText(number) : QStringLiteral("nan");
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    default:
        return value.toString();
    }
}

void SettingsStore::registerDefaults(const QVariantMap& defaults) {
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it) {
        m_registered.insert(it.key(), it.value());
    }
}

// The choice depends on presence alone. With 14 registered and "abc" stored, `doubleValue` reads
// 0.0 and not 14, because text that fails to convert does not fall back to the default.
std::optional<QString> SettingsStore::effectiveText(const QString& key) const {
    if (std::optional<QString> stored = text(key)) {
        return stored;
    }
    const auto registered = m_registered.constFind(key);
    if (registered != m_registered.constEnd()) {
        return settingsText(registered.value());
    }
    return std::nullopt;
}

namespace {

std::optional<double> finiteNumber(const QString& text) {
    const std::optional<double> number = parseNumericText(text);
    if (!number || !std::isfinite(*number)) {
        return std::nullopt;
    }
    return number;
}

} // namespace

bool SettingsStore::boolValue(const QString& key) const {
    const std::optional<QString> value = effectiveText(key);
    if (!value) {
        return false;
    }
    if (value->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
        value->compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    // Text other than the two words counts as true when it is a nonzero number: "0.5" reads true,
    // "0" reads false, and "false" is no number and so reads false.
    const std::optional<double> number = finiteNumber(*value);
    return number && *number != 0.0;
}

double SettingsStore::doubleValue(const QString& key) const {
    const std::optional<QString> value = effectiveText(key);
    if (!value) {
        return 0.0;
    }
    return finiteNumber(*value).value_or(0.0);
}

std::optional<QString> SettingsStore::stringValue(const QString& key) const {
    return effectiveText(key);
}

qint64 SettingsStore::integerValue(const QString& key) const {
    const std::optional<QString> value = effectiveText(key);
    if (!value) {
        return 0;
    }
    const std::optional<double> number = finiteNumber(*value);
    if (!number) {
        return 0;
    }
    // Integers beyond 2^53 do not survive a double: read plain decimal integers exactly first.
    bool exact = false;
    // For example, "9007199254740993" is returned as is, while a double would round it to
    // 9007199254740992. Text such as "1e3" or "-2.7" is refused here and takes the truncating path
    // below, giving 1000 and -2.
    const qint64 integer = value->toLongLong(&exact);
    if (exact) {
        return integer;
    }
    return truncatedInt64(*number).value_or(0);
}

void SettingsStore::setBool(const QString& key, bool value) {
    writeText(key, settingsText(value));
    emit changed(key);
}

void SettingsStore::setDouble(const QString& key, double value) {
    writeText(key, settingsText(value));
    emit changed(key);
}

void SettingsStore::setInteger(const QString& key, qint64 value) {
    writeText(key, QString::number(value));
    emit changed(key);
}

void SettingsStore::setString(const QString& key, const std::optional<QString>& value) {
    if (value) {
        writeText(key, *value);
    } else {
        // Once the key is removed, reads answer with its registered default again, if it has one.
        removeKey(key);
    }
    emit changed(key);
}

} // namespace parlane
