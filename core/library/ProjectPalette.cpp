/*
 * Keeps the colour texts and their names as two parallel lists, each built on first use and then
 * shared by later calls. A name is found by taking the colour's position in one list and reading
 * the other there, so both must keep the same length and order.
 */
#include "library/ProjectPalette.h"

namespace parlane {

const QStringList& ProjectPalette::colors() {
    static const QStringList list = {
        QStringLiteral("#6d9cff"), QStringLiteral("#f0b35b"), QStringLiteral("#4fd1a5"),
        QStringLiteral("#ff6b6b"), QStringLiteral("#b48cff"), QStringLiteral("#ff9f5a"),
        QStringLiteral("#3cc7d6"), QStringLiteral("#e86fb3"),
    };
    return list;
}

const QStringList& ProjectPalette::names() {
    static const QStringList list = {
        QStringLiteral("Bleu"),      QStringLiteral("Ambre"),  QStringLiteral("Vert"),
        QStringLiteral("Rouge"),     QStringLiteral("Violet"), QStringLiteral("Orange"),
        QStringLiteral("Turquoise"), QStringLiteral("Rose"),
    };
    return list;
}

QString ProjectPalette::defaultColor() {
    return colors().first();
}

QString projectColorName(const QString& color) {
    // indexOf gives -1 for an unlisted text, which then comes back as it is; "#4fd1a5" is at index
    // 2 and gives "Vert".
    const qsizetype index = ProjectPalette::colors().indexOf(color);
    return index < 0 ? color : ProjectPalette::names().at(index);
}

} // namespace parlane
