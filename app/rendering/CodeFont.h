#pragma once
// The font code is drawn in, in code blocks and code spans. Code is shown as written: where every
// character of it reads without shaping (Latin letters, digits, punctuation), shaping is turned off,
// so the monospaced font's programming ligatures (!= drawn as ≠, -> as an arrow) never show
// characters the code does not hold, and laying code out costs a fraction of what shaping it does.
// Code with combining marks, emoji or scripts that need shaping to be read is shaped as usual.
#include <QFont>
#include <QStringView>

namespace parlane::CodeFont {

// The monospaced font at `pixelSize`, for showing `code`.
QFont forCode(QStringView code, qreal pixelSize);

// Whether every character of `text` is drawn correctly without shaping.
bool readsWithoutShaping(QStringView text);

} // namespace parlane::CodeFont
