#pragma once
// One formula protected from the Markdown parser: the parser sees only the token U+E000, the formula's
// index in decimal digits, U+E001, and the converter puts the formula back.
#include <QList>
#include <QString>

namespace parlane {

struct MathPlaceholder {
    QString tex;          // between the delimiters, trimmed
    bool display = false; // opened by "$$" or "\["
    QString raw;          // exactly as written, delimiters included

    bool operator==(const MathPlaceholder&) const = default;

    static constexpr char16_t tokenStart = 0xE000;
    static constexpr char16_t tokenEnd = 0xE001;
    static QString token(qsizetype index);
};

} // namespace parlane
