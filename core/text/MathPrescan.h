#pragma once
// The math pre-scan: protects formulas from the Markdown parser, which knows nothing of TeX and would
// read "_", "*", "\\" and "$" inside them as emphasis or escapes.
#include "text/MathPlaceholder.h"

#include <QList>
#include <QString>

namespace parlane {

// The result of `extractMath`: the text with each formula replaced by its token, and the formulas.
struct MathExtraction {
    QString text;
    QList<MathPlaceholder> placeholders;
};

// Replaces every formula outside code ("$…$", "$$…$$", "\(…\)", "\[…\]") by a placeholder token.
// CR LF becomes LF first, and private-use characters U+E000 and U+E001 already in the text become
// U+FFFD, so that no token can be forged by the text itself. Linear in the text's length.
MathExtraction extractMath(const QString& text);

} // namespace parlane
