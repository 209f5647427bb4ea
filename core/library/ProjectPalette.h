#pragma once
// The eight named project colours, in the order the colour picker shows them, and the name of a
// colour text. Colour texts are a number sign and six lower-case hexadecimal digits; the first is the
// colour a new project starts with.
#include <QString>
#include <QStringList>

namespace parlane {

class ProjectPalette {
public:
    static const QStringList& colors();
    static const QStringList& names();
    // "#6d9cff", the colour of a new project.
    static QString defaultColor();
};

// The palette name of `color` by exact, case-sensitive equality ("#6D9CFF" is not "Bleu"), else
// `color` itself.
QString projectColorName(const QString& color);

} // namespace parlane
