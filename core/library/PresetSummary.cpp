/*
 * Builds the summary by collecting the fragments that apply, in a fixed order, and joining them at
 * the end; decimal shortens the temperature for it.
 */
#include "library/PresetSummary.h"

#include "models/Format.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace parlane {

QString PresetSummary::decimal(double value, int digits, const QLocale& locale) {
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = plain.toString(value, 'f', digits);
    const QString point = plain.decimalPoint();
    // With two digits in a comma locale, 0.7 goes from "0,70" to "0,7", and 1 from "1,00" to "1,"
    // and then "1". The test for the decimal point protects whole numbers: with zero digits, "100"
    // keeps its zeros.
    if (digits > 0 && text.contains(point)) {
        while (text.endsWith(u'0')) {
            text.chop(1);
        }
        if (text.endsWith(point)) {
            text.chop(point.size());
        }
    }
    return text;
}

QString PresetSummary::summary(const Preset& preset, const std::optional<QString>& modelName,
                               const QLocale& locale) {
    QStringList parts;
    parts.append(u"Routage : "_s + label(preset.routingMode).toLower());
    if (preset.routingMode == RoutingMode::manual) {
        parts.append(modelName.value_or(u"modèle habituel"_s));
    }
    if (preset.effort) {
        parts.append(u"effort "_s + label(*preset.effort).toLower());
    }
    if (preset.temperature) {
        parts.append(u"température "_s + decimal(*preset.temperature, 2, locale));
    }
    if (preset.maxOutputTokens) {
        parts.append(Format::tokens(*preset.maxOutputTokens) + u" jetons max."_s);
    }
    if (!preset.toolsEnabled) {
        // A tool list that is present but empty still counts as a restriction and reads "0 outil";
        // the plural starts at 2.
        parts.append(u"sans outils"_s);
    } else if (preset.toolNames) {
        const qsizetype count = preset.toolNames->size();
        parts.append(QString::number(count) + u" outil"_s + (count >= 2 ? u"s"_s : QString()));
    } else {
        parts.append(u"tous les outils"_s);
    }
    return parts.join(u" · "_s);
}

} // namespace parlane
