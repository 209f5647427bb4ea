/*
 * Spells a formula's token: index 12 gives U+E000, "12", U+E001.
 */
#include "text/MathPlaceholder.h"

namespace parlane {

QString MathPlaceholder::token(qsizetype index) {
    return QChar(tokenStart) + QString::number(index) + QChar(tokenEnd);
}

} // namespace parlane
